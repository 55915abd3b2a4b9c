/*
 * Turns the choices of the free lists into calls of the general master functions. A choice is a
 * row of M_CODE whose KBN_CD is the kind of its list. Each check and write wraps the label and
 * kind in a ChoiceMaster, which tells the master functions the table, the key, the surgery-record
 * column and the wording of refusals. The reading functions run their own queries and supply the
 * categories, items and stored choices that the dialog shows.
 */
#include "libs/list_maintenance/ListStore.h"

#include "db/CodeKinds.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "libs/list_maintenance/FreeLists.h"
#include "libs/master/MasterStore.h"

namespace kovra::list_maintenance {

namespace {

// The sort of free item that is a list (BUNRUI_CODE of its definition row).
const QString kListItemSort = QStringLiteral("1");
// BUNRUI_CODE of every choice: the kind of the definitions it belongs to.
const QString kChoiceBunruiCode = QString::number(db::kbnCd(db::CodeKind::FreeItemDefinitions));

// ChoiceMaster and insertChoice get their list through here, so a kind that is no free list ends
// in a DbError before a master function is called. The reference stays valid because freeList
// keeps its lists for good.
const FreeList& listOf(int kind)
{
    if (const FreeList* list = freeList(kind))
        return *list;
    throw db::DbError(QStringLiteral("コード区分%1は任意リストではありません。").arg(kind));
}

// The choices of one list as a keyed master of M_CODE under the list's kind, in this screen's words.
class ChoiceMaster final : public master::KeyedMaster {
public:
    ChoiceMaster(const ChoiceLabel& words, int kind)
        : m_words(words)
    {
        // These members belong to the base class, so they are assigned in the body and cannot
        // stand in the initializer list.
        table = QStringLiteral("M_CODE");
        // Narrows the key to one list: code "01" under two kinds is two separate choices.
        keyPrefix = master::KeyPrefix{QStringLiteral("KBN_CD"), kind};
        keyColumn = QStringLiteral("CODE");
        // Each list has its own column in the surgery records, so the column must be that of the
        // same kind as the key prefix.
        opeColumn = listOf(kind).opeColumn;
    }

    QString existsOnAdd(const QString& code) const override { return m_words.existsOnAdd(code); }
    QString existsOnChange(const QString& code) const override { return m_words.existsOnChange(code); }
    QString goneOnChange(const QString& code) const override { return m_words.goneOnChange(code); }
    QString deleteRefused(const QString& code) const override { return m_words.deleteRefused(code); }

private:
    // A copy, so the object does not depend on how long the caller's label lives.
    ChoiceLabel m_words;
};

} // namespace

QList<InfoCategory> get_info(db::Connection& data)
{
    QList<InfoCategory> categories;
    QSqlQuery query = data.exec(QStringLiteral("SELECT CODE, CODE_NAME FROM Q_M_INFO_CD ORDER BY CODE"));
    while (query.next())
        categories.append({query.value(0).toString(), query.value(1).toString()});
    return categories;
}

// A definition belongs to the category whose code its own code starts with: for "1" the first
// character is compared, so 105 matches and 205 does not. Only definitions of the list sort that
// are not stopped are returned.
QList<ListItem> get_koumoku(db::Connection& data, const QString& categoryCode)
{
    QList<ListItem> items;
    QSqlQuery query = data.exec(
        QStringLiteral("SELECT CODE, CODE_NAME FROM M_CODE WHERE KBN_CD = ? AND SUBSTR(CODE, 1, ?) = ? "
                       "AND BUNRUI_CODE = ? AND STOP_FLG = ? ORDER BY CODE"),
        {db::kbnCd(db::CodeKind::FreeItemDefinitions), categoryCode.size(), categoryCode, kListItemSort,
         false});
    while (query.next()) {
        // A definition whose code names no list has no choices to keep.
        const int kind = query.value(0).toString().toInt();
        if (freeList(kind))
            items.append({kind, query.value(1).toString()});
    }
    return items;
}

master::ListQuery choiceList()
{
    return {QStringLiteral("Q_M_FREE_KMK_LST_ALL"), {}, {}};
}

std::optional<StoredChoice> readChoice(db::Connection& data, const ChoiceKey& key)
{
    // By the key alone: a name or order changed elsewhere since the list was loaded is shown as it is now.
    QSqlQuery query =
        data.exec(QStringLiteral("SELECT \"情報\", \"項目名\", \"名称\", \"表示順\" "
                                 "FROM Q_M_FREE_KMK_LST_ALL WHERE \"コード区分\" = ? AND \"コード\" = ?"),
                  {key.kind, key.code});
    if (!query.next())
        return std::nullopt;
    // The key is the one asked for, not read back; the other four values follow the order of the
    // SELECT.
    return StoredChoice{query.value(0).toString(), query.value(1).toString(), key, query.value(2).toString(),
                        query.value(3).toString()};
}

Refusal addRefusal(db::Connection& data, const ChoiceLabel& label, const ChoiceKey& key)
{
    return master::addRefusal(data, ChoiceMaster(label, key.kind), key.code);
}

Refusal changeRefusal(db::Connection& data, const ChoiceLabel& label, const ChoiceKey& storedKey,
                      const QString& newCode)
{
    // Only the refusal is taken; the dialog asks its own question, worded by ChoiceLabel.
    return master::reviewChange(data, ChoiceMaster(label, storedKey.kind), storedKey.code, newCode).refusal;
}

Refusal deleteRefusal(db::Connection& data, const ChoiceLabel& label, const ChoiceKey& key)
{
    return master::deleteRefusal(data, ChoiceMaster(label, key.kind), key.code);
}

// Names and values are paired by position, nine of each, so a column must be added at the same
// place in both. The empty QVariants store NULL in CODE_DEF and REPORT_CD. toInt gives 0 for text
// that is no number, so check_list has to pass first.
Refusal insertChoice(db::Connection& data, const ChoiceLabel& label, const ListItem& item,
                     const ChoiceForm& form)
{
    const master::MasterRow row{
        form.code,
        {QStringLiteral("KBN_NAME"), QStringLiteral("CODE_NAME"), QStringLiteral("CODE_DEF"),
         QStringLiteral("BUNRUI_CODE"), QStringLiteral("BUNRUI_NAME"), QStringLiteral("ORDER_NO"),
         QStringLiteral("POINT"), QStringLiteral("REPORT_CD"), QStringLiteral("STOP_FLG")},
        {item.caption, form.name, QVariant(), kChoiceBunruiCode, listOf(item.kind).bunruiName,
         form.order.toInt(), 0, QVariant(), false}};
    return master::insertRow(data, ChoiceMaster(label, item.kind), row);
}

// Apart from the code, only name and order are written; the item caption, the BUNRUI columns and
// STOP_FLG keep their stored values. The row is sought by the stored code, since form.code may
// already be the new one.
Refusal updateChoice(db::Connection& data, const ChoiceLabel& label, const ChoiceKey& storedKey,
                     const ChoiceForm& form)
{
    // A changed code moves the surgery records of that list along.
    return master::updateRow(data, ChoiceMaster(label, storedKey.kind), storedKey.code,
                             {form.code,
                              {QStringLiteral("CODE_NAME"), QStringLiteral("ORDER_NO")},
                              {form.name, form.order.toInt()}});
}

// The ChoiceMaster carries both the column in which to look for uses of the code and the message
// for a refused deletion.
Refusal deleteChoice(db::Connection& data, const ChoiceLabel& label, const ChoiceKey& key)
{
    return master::deleteRow(data, ChoiceMaster(label, key.kind), key.code);
}

} // namespace kovra::list_maintenance
