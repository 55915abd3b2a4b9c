#include "libs/list_maintenance/ListStore.h"

#include "db/CodeKinds.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "libs/list_maintenance/FreeLists.h"

namespace kovra::list_maintenance {

namespace {

// The sort of free item that is a list (BUNRUI_CODE of its definition row).
const QString kListItemSort = QStringLiteral("1");
// BUNRUI_CODE of every choice: the kind of the definitions it belongs to.
const QString kChoiceBunruiCode = QString::number(db::kbnCd(db::CodeKind::FreeItemDefinitions));

const FreeList& listOf(int kind)
{
    if (const FreeList* list = freeList(kind))
        return *list;
    throw db::DbError(QStringLiteral("コード区分%1は任意リストではありません。").arg(kind));
}

bool stored(db::Connection& data, const ChoiceKey& key)
{
    return data
        .scalar(QStringLiteral("SELECT 1 FROM M_CODE WHERE KBN_CD = ? AND CODE = ?"), {key.kind, key.code})
        .isValid();
}

bool used(db::Connection& data, const ChoiceKey& key)
{
    return data
        .scalar(QStringLiteral("SELECT 1 FROM T_OPE WHERE %1 = ? LIMIT 1").arg(listOf(key.kind).opeColumn),
                {key.code})
        .isValid();
}

} // namespace

QList<InfoCategory> get_info(db::Connection& data)
{
    QList<InfoCategory> categories;
    QSqlQuery query = data.exec(QStringLiteral("SELECT CODE, CODE_NAME FROM Q_M_INFO_CD ORDER BY CODE"));
    while (query.next())
        categories.append({query.value(0).toString(), query.value(1).toString()});
    return categories;
}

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
    return StoredChoice{query.value(0).toString(), query.value(1).toString(), key, query.value(2).toString(),
                        query.value(3).toString()};
}

Refusal addRefusal(db::Connection& data, const ChoiceLabel& label, const ChoiceKey& key)
{
    if (stored(data, key))
        return label.existsOnAdd(key.code);
    return std::nullopt;
}

Refusal changeRefusal(db::Connection& data, const ChoiceLabel& label, const ChoiceKey& storedKey,
                      const QString& newCode)
{
    if (newCode != storedKey.code && stored(data, {storedKey.kind, newCode}))
        return label.existsOnChange(newCode);
    if (!stored(data, storedKey))
        return label.goneOnChange(storedKey.code);
    return std::nullopt;
}

Refusal deleteRefusal(db::Connection& data, const ChoiceLabel& label, const ChoiceKey& key)
{
    if (used(data, key))
        return label.deleteRefused(key.code);
    return std::nullopt;
}

Refusal insertChoice(db::Connection& data, const ChoiceLabel& label, const ListItem& item,
                     const ChoiceForm& form)
{
    const FreeList& list = listOf(item.kind);
    Refusal refusal;
    data.write([&] {
        refusal = addRefusal(data, label, {item.kind, form.code});
        if (refusal)
            return;
        data.exec(
            QStringLiteral("INSERT INTO M_CODE (KBN_CD, KBN_NAME, CODE, CODE_NAME, CODE_DEF, BUNRUI_CODE, "
                           "BUNRUI_NAME, ORDER_NO, POINT, REPORT_CD, STOP_FLG) "
                           "VALUES (?, ?, ?, ?, NULL, ?, ?, ?, 0, NULL, ?)"),
            {item.kind, item.caption, form.code, form.name, kChoiceBunruiCode, list.bunruiName,
             form.order.toInt(), false});
    });
    return refusal;
}

Refusal updateChoice(db::Connection& data, const ChoiceLabel& label, const ChoiceKey& storedKey,
                     const ChoiceForm& form)
{
    const FreeList& list = listOf(storedKey.kind);
    Refusal refusal;
    data.write([&] {
        refusal = changeRefusal(data, label, storedKey, form.code);
        if (refusal)
            return;
        data.exec(
            QStringLiteral(
                "UPDATE M_CODE SET CODE = ?, CODE_NAME = ?, ORDER_NO = ? WHERE KBN_CD = ? AND CODE = ?"),
            {form.code, form.name, form.order.toInt(), storedKey.kind, storedKey.code});
        if (form.code != storedKey.code)
            data.exec(QStringLiteral("UPDATE T_OPE SET %1 = ? WHERE %1 = ?").arg(list.opeColumn),
                      {form.code, storedKey.code});
    });
    return refusal;
}

Refusal deleteChoice(db::Connection& data, const ChoiceLabel& label, const ChoiceKey& key)
{
    Refusal refusal;
    data.write([&] {
        refusal = deleteRefusal(data, label, key);
        if (refusal)
            return;
        data.exec(QStringLiteral("DELETE FROM M_CODE WHERE KBN_CD = ? AND CODE = ?"), {key.kind, key.code});
    });
    return refusal;
}

} // namespace kovra::list_maintenance
