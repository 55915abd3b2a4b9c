/*
 * Checks the typed entries of a choice and words the messages about it. Each message is the shared
 * prefix, which names the choice, followed by its outcome or question.
 */
#include "libs/list_maintenance/ListRules.h"

#include "libs/master/FieldChecks.h"

namespace kovra::list_maintenance {

// Code and name are tested only for being empty, so a single space passes. The order is judged
// last, by the check in master.
std::optional<QString> check_list(const ChoiceForm& form)
{
    if (form.code.isEmpty())
        return QStringLiteral("コードを入力して下さい。");
    if (form.name.isEmpty())
        return QStringLiteral("名称を入力して下さい。");
    return master::check_display_order(form.order);
}

// Category "A", item "B" and code "01" give ［A B]のコード［01］. The texts that follow continue this
// sentence, so they begin with a particle.
QString ChoiceLabel::prefix(const QString& code) const
{
    // The bracket after the item is half-width, as the screen has always written it.
    return u'［' + category + u' ' + item + QStringLiteral("]のコード［") + code + u'］';
}

QString ChoiceLabel::existsOnAdd(const QString& code) const
{
    return prefix(code) + QStringLiteral("が存在するため追加できません。");
}

QString ChoiceLabel::addQuestion(const QString& code) const
{
    return prefix(code) + QStringLiteral("を追加します。よろしいですか?");
}

QString ChoiceLabel::existsOnChange(const QString& code) const
{
    return prefix(code) + QStringLiteral("が存在するため更新できません。");
}

QString ChoiceLabel::goneOnChange(const QString& code) const
{
    return prefix(code) + QStringLiteral("は任意リストコードが存在しないため更新できません。");
}

QString ChoiceLabel::changeQuestion(const QString& storedCode) const
{
    return prefix(storedCode) + QStringLiteral("を更新します。よろしいですか?");
}

QString ChoiceLabel::deleteRefused(const QString& code) const
{
    return prefix(code) + QStringLiteral("は手術情報に存在するため削除できません。");
}

QString ChoiceLabel::deleteQuestion(const QString& code) const
{
    return prefix(code) + QStringLiteral("を削除します。よろしいですか?");
}

} // namespace kovra::list_maintenance
