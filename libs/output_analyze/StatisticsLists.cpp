/*
 * Runs one query per narrowing condition, through a helper that keeps the first column of each row
 * in the statement's order.
 */
#include "libs/output_analyze/StatisticsLists.h"

#include "db/Connection.h"

namespace kovra::output_analyze {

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

StatisticsLists readStatisticsLists(db::Connection& data)
{
    // Filled by position: a swap would still compile, since all three members are QStringLists,
    // but offer wards as surgeons, for example.
    return {
        firstColumn(
            data, QStringLiteral("SELECT COALESCE(USER_NAME, '') FROM M_USER WHERE JOB = ? ORDER BY USER_ID"),
            {QStringLiteral("医師")}),
        firstColumn(
            data, QStringLiteral("SELECT COALESCE(WARD_NAME, '') FROM M_WARD ORDER BY WARD_ORDER, WARD_CD")),
        firstColumn(data, QStringLiteral("SELECT OPE_CD FROM M_OPE ORDER BY ORDER_NO"))};
}

} // namespace kovra::output_analyze
