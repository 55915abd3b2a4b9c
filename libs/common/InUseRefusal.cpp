#include "libs/common/InUseRefusal.h"

#include "db/Locks.h"
#include "libs/common/Prompter.h"

#include <QWidget>

namespace kovra::common {

bool refuseWhileInUse(db::Connection& data, const QString& userId, const QString& screenName,
                      const QList<QWidget*>& controls)
{
    const QStringList holders = db::locks::otherUsersHolding(data, userId);
    if (holders.isEmpty())
        return false;
    prompter().error(QStringLiteral("エラー"), db::locks::inUseMessage(holders, screenName));
    for (QWidget* control : controls)
        control->setEnabled(false);
    return true;
}

} // namespace kovra::common
