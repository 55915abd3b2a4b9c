/*
 * Holds the rules for a staff member that need no database: the description of the master table,
 * the entry checks and the conversions between a stored permission flag and what the screen shows.
 */
#include "libs/user_master/UserRules.h"

#include "base/CharacterCount.h"
#include "libs/master/FieldChecks.h"

namespace kovra::user_master {

namespace {
// Inclusive: 50 characters pass, 51 are refused.
constexpr qsizetype kMaxLength = 50;

bool tooLong(const QString& text)
{
    return characterCount(text) > kMaxLength;
}
} // namespace

const master::KeyedMaster& userMaster()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const master::KeyedMaster user =
        master::keyedMaster(QStringLiteral("M_USER"), QStringLiteral("USER_ID"), QStringLiteral("OPE_DOCTOR"),
                            QStringLiteral("職員CD"), QStringLiteral("職員"));
    return user;
}

std::optional<QString> check_user(const UserForm& form, const master::CodeLength& idLength, bool isNew)
{
    if (form.id.isEmpty())
        return QStringLiteral("職員CDを入力して下さい。");
    // The length must match exactly: with a length of 6, both 5 and 7 characters are refused. The
    // comparison uses the number, the message the stored text.
    if (characterCount(form.id) != idLength.length)
        return QStringLiteral("職員CDを %1桁 で入力してください。").arg(idLength.stored);
    if (!master::asciiLettersAndDigits(form.id))
        return QStringLiteral("職員CDを半角英数字で入力して下さい。");
    if (tooLong(form.name))
        return QStringLiteral("職員名は５０文字以内で入力して下さい。");
    if (tooLong(form.kana))
        return QStringLiteral("職員名カナは５０文字以内で入力して下さい。");
    if (tooLong(form.job))
        return QStringLiteral("職種は５０文字以内で入力して下さい。");
    if (tooLong(form.affiliation))
        return QStringLiteral("所属は５０文字以内で入力して下さい。");
    // On a change an empty password passes, because it means that the stored one stays.
    if (isNew && form.password.isEmpty())
        return QStringLiteral("パスワードを入力してください。");
    if (tooLong(form.password))
        return QStringLiteral("パスワードは５０文字以内で入力して下さい。");
    return std::nullopt;
}

QString sub_change_mark_str(bool withheld)
{
    return withheld ? QStringLiteral("権限なし") : QStringLiteral("権限あり");
}

QString sub_change_enro_str(bool enrolled)
{
    return enrolled ? QStringLiteral("在籍中") : QStringLiteral("在籍なし");
}

// UserDialog::form() undoes this inversion when it reads the boxes.
bool sub_change_flg_num(bool withheld)
{
    return !withheld;
}

} // namespace kovra::user_master
