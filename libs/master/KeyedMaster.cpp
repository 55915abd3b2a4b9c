/*
 * Builds the questions and refusals of a master screen from the master's label, its entity and the
 * key concerned. Most texts are put together when asked for, with the key in full-width brackets
 * after the label; the refusal of an existing key on adding comes from a format prepared once by
 * keyedMaster. Nothing here reads the database: the caller finds out which message applies.
 */
#include "libs/master/KeyedMaster.h"

namespace kovra::master {

namespace {
QString bracketed(const QString& label, const QString& key)
{
    return label + u'［' + key + u'］';
}
} // namespace

QString KeyedMaster::notSelectedForChange() const
{
    return entity + QStringLiteral("が未選択です。");
}

QString KeyedMaster::notSelectedForDelete() const
{
    return entity + QStringLiteral("が選択されていません");
}

QString KeyedMaster::existsOnAdd(const QString& key) const
{
    // The only wording held as data: a master can replace the format without deriving a class, as
    // long as "%1" stays in it for the key.
    return existsOnAddFormat.arg(key);
}

QString KeyedMaster::addQuestion(const QString& key) const
{
    return bracketed(label, key) + QStringLiteral("を追加します。よろしいですか?");
}

QString KeyedMaster::existsOnChange(const QString& key) const
{
    return bracketed(label, key) + QStringLiteral("は") + entity +
           QStringLiteral("情報が存在するため更新できません。");
}

QString KeyedMaster::goneOnChange(const QString& key) const
{
    return bracketed(label, key) + QStringLiteral("は") + entity +
           QStringLiteral("情報が存在しないため更新できません。");
}

// Names the stored key, not the newly entered one. With label "病棟CD" and key "01" the text starts
// "病棟CD［01］を更新します。"; when `referenced` is true, the warning about surgery records follows on a
// second line.
QString KeyedMaster::changeQuestion(const QString& storedKey, bool referenced) const
{
    const QString ending = referenced ? QStringLiteral("\n【手術情報】に含まれる") + label +
                                            QStringLiteral("の情報を全て更新しますが、よろしいですか。")
                                      : QStringLiteral("よろしいですか。");
    return bracketed(label, storedKey) + QStringLiteral("を更新します。") + ending;
}

QString KeyedMaster::deleteRefused(const QString& key) const
{
    return bracketed(label, key) + QStringLiteral("は手術情報が存在するため削除できません。");
}

QString KeyedMaster::deleteQuestion(const QString& key) const
{
    return bracketed(label, key) + QStringLiteral("を削除します。よろしいですか?");
}

KeyedMaster keyedMaster(const QString& table, const QString& keyColumn, const QString& opeColumn,
                        const QString& label, const QString& entity)
{
    KeyedMaster keyed;
    keyed.table = table;
    keyed.keyColumn = keyColumn;
    keyed.opeColumn = opeColumn;
    keyed.label = label;
    keyed.entity = entity;
    // "%1" stays in the text until existsOnAdd fills it. The format copies label and entity now,
    // so changing either field later does not change this message. The key prefix is left unset,
    // which makes the key alone identify a row.
    keyed.existsOnAddFormat =
        label + QStringLiteral("［%1］は") + entity + QStringLiteral("情報が存在するため追加できません。");
    return keyed;
}

} // namespace kovra::master
