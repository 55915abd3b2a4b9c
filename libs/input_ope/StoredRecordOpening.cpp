/*
 * Opens a stored record on the surgery record screen once its lock allows it.
 */
#include "libs/input_ope/StoredRecordOpening.h"

#include "db/Locks.h"
#include "libs/common/Prompter.h"
#include "libs/common/Screen.h"
#include "libs/input_ope/InputOpeScreen.h"

namespace kovra::input_ope {

void openStoredRecord(common::Screen& owner, db::Connection& data, qint64 opeNo, const QString& opeId)
{
    // Asked before the screen is built, so a refusal shows only the message.
    if (const std::optional<QString> refusal = db::locks::recordOpenRefusal(data, opeNo)) {
        common::prompter().error(QStringLiteral("エラー"), *refusal);
        return;
    }
    // A copy: the owner's parameters stay unchanged, and those not replaced below are passed on.
    common::ScreenParams handed = owner.params();
    handed.recordNo = QString::number(opeNo);
    handed.recordId = opeId;
    handed.position = owner.get_top_position();
    handed.owner = &owner;
    main(handed);
}

} // namespace kovra::input_ope
