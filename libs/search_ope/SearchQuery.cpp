#include "libs/search_ope/SearchQuery.h"

#include "db/Connection.h"

namespace kovra::search_ope {

namespace {

const QString kListOrder = QStringLiteral(" ORDER BY OPE_DATE_KEY DESC, WARD_CD, PREF_CD, OPE_NO DESC");

// A "yyyy/mm/dd" date of Q_T_OPE, read by position: QDate::fromString with a format takes about a
// fifth of the time of the whole page.
QDate listDate(QStringView text)
{
    if (text.size() != 10)
        return {};
    return QDate(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
}

} // namespace

SearchStatement countStatement(const SearchConditions& conditions)
{
    const db::sql::Condition where = db::sql::where(sub_where(conditions));
    // Counted over a subquery that SQLite keeps apart (its LIMIT -1 is no limit): there it leaves
    // out the joins that the conditions don't need, which it does not do inside an aggregate.
    return {QStringLiteral("SELECT COUNT(PREF_CD) FROM (SELECT PREF_CD FROM Q_T_OPE") + where.sql +
                QStringLiteral(" LIMIT -1)"),
            where.values};
}

SearchStatement pageStatement(const SearchConditions& conditions, int page, int pageSize)
{
    const db::sql::Condition where = db::sql::where(sub_where(conditions));
    // The page's record numbers are found along the list index, which has the list order, without
    // the joins the conditions don't need; only the rows of the page are then read in full.
    QVariantList values = where.values;
    values << pageSize << qint64(page) * pageSize;
    return {
        QStringLiteral("SELECT OPE_NO, OPE_ID, WARD_CD, WARD_NAME, PREF_CD, PREF_NAME, PREF_KANA, OPE_DATE, "
                       "HOSPITALIZATION_DATE, DISCHARGE_DATE, USER_NAME, OPE_CD FROM Q_T_OPE "
                       "WHERE OPE_NO IN (SELECT OPE_NO FROM Q_T_OPE") +
            where.sql + kListOrder + QStringLiteral(" LIMIT ? OFFSET ?)") + kListOrder,
        values};
}

SearchStatement allMatchesStatement(const SearchConditions& conditions)
{
    const db::sql::Condition where = db::sql::where(sub_where(conditions));
    return {QStringLiteral("SELECT OPE_NO FROM Q_T_OPE") + where.sql + kListOrder, where.values};
}

qint64 countMatches(db::Connection& data, const SearchConditions& conditions)
{
    const SearchStatement count = countStatement(conditions);
    return data.scalar(count.sql, count.values).toLongLong();
}

QList<ResultRow> readPage(db::Connection& data, const SearchConditions& conditions, int page, int pageSize,
                          const QDate& today)
{
    const SearchStatement statement = pageStatement(conditions, page, pageSize);
    QSqlQuery query = data.exec(statement.sql, statement.values);
    QList<ResultRow> rows;
    while (query.next()) {
        ResultRow row;
        row.opeNo = query.value(0).toLongLong();
        row.opeId = query.value(1).toString();
        row.wardCd = query.value(2).toString();
        row.wardName = query.value(3).toString();
        row.prefCd = query.value(4).toString();
        row.prefName = query.value(5).toString();
        row.prefKana = query.value(6).toString();
        row.opeDate = query.value(7).toString();
        row.hospitalizationDate = query.value(8).toString();
        row.dischargeDate = query.value(9).toString();
        row.userName = query.value(10).toString();
        row.opeCd = query.value(11).toString();
        const QDate opeDate = listDate(row.opeDate);
        if (opeDate.isValid())
            row.elapsedDays = opeDate.daysTo(today);
        rows << row;
    }
    return rows;
}

} // namespace kovra::search_ope
