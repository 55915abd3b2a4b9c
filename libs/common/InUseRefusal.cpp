/*
 * Passes the record-lock check's answer to the user: a refusal is shown first and the listed
 * controls are disabled after it; without one, no control is touched.
 */
#include "libs/common/InUseRefusal.h"

#include "libs/common/Job.h"
#include "libs/common/Prompter.h"

#include <QWidget>

namespace kovra::common {

bool refuseWhileInUse(db::Connection& data, const QString& userId, const QString& screenName,
                      const QList<QWidget*>& controls)
{
    const std::optional<QString> refusal = inUseRefusal(data, userId, screenName);
    if (!refusal)
        return false;
    prompter().error(QStringLiteral("エラー"), *refusal);
    for (QWidget* control : controls)
        control->setEnabled(false);
    return true;
}

} // namespace kovra::common
