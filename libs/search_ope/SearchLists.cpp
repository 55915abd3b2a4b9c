#include "libs/search_ope/SearchLists.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Settings.h"

namespace kovra::search_ope {

namespace {

QStringList firstColumn(db::Connection& data, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query = data.exec(sql, values);
    QStringList texts;
    while (query.next())
        texts << query.value(0).toString();
    return texts;
}

} // namespace

QStringList SearchLists::wardNames() const
{
    QStringList names;
    for (const WardChoice& ward : wards)
        names << ward.name;
    return names;
}

QString SearchLists::wardCode(const QString& name) const
{
    for (const WardChoice& ward : wards) {
        if (ward.name == name)
            return ward.code;
    }
    return {};
}

SearchLists readSearchLists(db::Connection& data)
{
    SearchLists lists;
    const QString pageSize = db::hospitalSetting(data, db::system_key::kSearchLen);
    bool ok = false;
    lists.pageSize = pageSize.toInt(&ok);
    if (!ok || lists.pageSize < 1)
        throw db::DbError(QStringLiteral("設定 SEARCH_LEN（手術検索表示件数）が1以上の整数ではありません: ") +
                          pageSize);

    lists.surgeons = firstColumn(data,
                                 QStringLiteral("SELECT COALESCE(USER_NAME, '') FROM M_USER WHERE JOB = ? "
                                                "ORDER BY USER_ID"),
                                 {QStringLiteral("医師")});
    lists.procedures = firstColumn(data, QStringLiteral("SELECT OPE_CD FROM M_OPE ORDER BY ORDER_NO"));
    QSqlQuery wards = data.exec(
        QStringLiteral("SELECT WARD_CD, COALESCE(WARD_NAME, '') FROM M_WARD ORDER BY WARD_ORDER, WARD_CD"));
    while (wards.next())
        lists.wards << WardChoice{wards.value(0).toString(), wards.value(1).toString()};
    return lists;
}

} // namespace kovra::search_ope
