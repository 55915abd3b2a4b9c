/*
 * Describes the ward table and checks ward entries without touching the database.
 */
#include "libs/ward_master/WardRules.h"

#include "base/CharacterCount.h"
#include "libs/master/FieldChecks.h"

namespace kovra::ward_master {

namespace {
constexpr qsizetype kMaxLength = 50;
}

const master::KeyedMaster& wardMaster()
{
    // The lambda allows the message to be replaced before the object becomes const. It runs once,
    // on the first call, and the reference stays valid until the program ends.
    static const master::KeyedMaster ward = [] {
        master::KeyedMaster keyed =
            master::keyedMaster(QStringLiteral("M_WARD"), QStringLiteral("WARD_CD"),
                                QStringLiteral("WARD_CD"), QStringLiteral("病棟CD"), QStringLiteral("病棟"));
        // This screen's refusal of an existing code has no "は" after the bracket.
        keyed.existsOnAddFormat = QStringLiteral("病棟CD［%1］病棟情報が存在するため追加できません。");
        return keyed;
    }();
    return ward;
}

// The empty test comes first so that a missing code gets its own message. Code and name may have
// up to 50 characters, that number included.
std::optional<QString> check_ward(const WardForm& form)
{
    if (form.code.isEmpty())
        return QStringLiteral("病棟CDを入力して下さい。");
    if (!master::asciiLettersAndDigits(form.code))
        return QStringLiteral("病棟CDを半角英数字で入力して下さい。");
    if (characterCount(form.code) > kMaxLength)
        return QStringLiteral("病棟CDは５０文字以内で入力して下さい。");
    if (form.name.isEmpty())
        return QStringLiteral("病棟名を入力して下さい。");
    if (characterCount(form.name) > kMaxLength)
        return QStringLiteral("病棟名は５０文字以内で入力して下さい。");
    // The last check passes its result straight on, so no value here means that the whole form is
    // accepted.
    return master::check_display_order(form.order);
}

QString sub_change_mark_str(bool flag)
{
    return flag ? QStringLiteral("対象") : QStringLiteral("対象外");
}

} // namespace kovra::ward_master
