#include "libs/search_ope/SearchQuery.h"

#include "db/Connection.h"
#include "db/Dialect.h"

namespace kovra::search_ope {

namespace {

// The list order, with missing values where SQLite puts them on both engines: the paging below relies
// on it, and so does the list index of the server.
QString listOrder(db::Engine engine)
{
    return QStringLiteral(" ORDER BY OPE_DATE_KEY DESC%1, WARD_CD%2, PREF_CD%2, OPE_NO DESC%1")
        .arg(db::dialect::nullsLast(engine), db::dialect::nullsFirst(engine));
}

// A "yyyy/mm/dd" date of Q_T_OPE, read by position: QDate::fromString with a format takes about a
// fifth of the time of the whole page.
QDate listDate(QStringView text)
{
    if (text.size() != 10)
        return {};
    return QDate(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
}

// The matches after `place` among those of its operation date: by ward, patient and record number
// descending, later in one key or equal in it and later in the next. A missing ward or patient
// sorts before every value.
db::sql::Condition laterOnTheSameDate(const ListPlace& place)
{
    db::sql::Condition later{QStringLiteral("OPE_NO < ?"), {place.opeNo}};
    for (const auto& [column, value] : {std::pair{QStringLiteral("PREF_CD"), place.prefCd},
                                        std::pair{QStringLiteral("WARD_CD"), place.wardCd}}) {
        const db::sql::Condition after = value.isNull()
                                             ? db::sql::Condition{column + QStringLiteral(" IS NOT NULL"), {}}
                                             : db::sql::Condition{column + QStringLiteral(" > ?"), {value}};
        const db::sql::Condition same = value.isNull()
                                            ? db::sql::Condition{column + QStringLiteral(" IS NULL"), {}}
                                            : db::sql::Condition{column + QStringLiteral(" = ?"), {value}};
        later = {QStringLiteral("(%1 OR (%2 AND %3))").arg(after.sql, same.sql, later.sql),
                 after.values + same.values + later.values};
    }
    return later;
}

// At most a page of the matches of `conditions`, in the list order, with their keys.
db::sql::Condition firstMatches(db::Engine engine, const QList<db::sql::Condition>& conditions, int pageSize)
{
    const db::sql::Condition where = db::sql::where(conditions);
    return {QStringLiteral("SELECT OPE_NO, OPE_DATE_KEY, WARD_CD, PREF_CD FROM Q_T_OPE") + where.sql +
                listOrder(engine) + QStringLiteral(" LIMIT ?"),
            where.values + QVariantList{pageSize}};
}

// The record numbers of the page after `after`. The engine finds a page's start along the list index
// only from a bound on its first key, the operation date, which leaves out the records without one
// (they come last, the engine ordering a missing value before every other): after a dated place
// they are read as a second part and the two parts merged.
db::sql::Condition pageNumbers(db::Engine engine, const QList<db::sql::Condition>& conditions,
                               const std::optional<ListPlace>& after, int pageSize)
{
    if (!after)
        return firstMatches(engine, conditions, pageSize);
    const db::sql::Condition later = laterOnTheSameDate(*after);
    const db::sql::Condition undated{QStringLiteral("OPE_DATE_KEY IS NULL"), {}};
    if (after->opeDate.isNull())
        return firstMatches(engine, conditions + QList{undated, later}, pageSize);
    const db::sql::Condition dated = firstMatches(
        engine,
        conditions +
            QList<db::sql::Condition>{
                {QStringLiteral("OPE_DATE_KEY <= ?"), {after->opeDate}},
                {QStringLiteral("(OPE_DATE_KEY < ? OR (OPE_DATE_KEY = ? AND %1))").arg(later.sql),
                 QVariantList{after->opeDate, after->opeDate} + later.values}},
        pageSize);
    const db::sql::Condition lastUndated = firstMatches(engine, conditions + QList{undated}, pageSize);
    return {QStringLiteral("SELECT OPE_NO, OPE_DATE_KEY, WARD_CD, PREF_CD FROM (SELECT * FROM (%1) AS dated "
                           "UNION ALL SELECT * FROM (%2) AS undated) AS merged")
                    .arg(dated.sql, lastUndated.sql) +
                listOrder(engine) + QStringLiteral(" LIMIT ?"),
            dated.values + lastUndated.values + QVariantList{pageSize}};
}

} // namespace

SearchStatement countStatement(db::Engine engine, const SearchConditions& conditions)
{
    const db::sql::Condition where = db::sql::where(sub_where(conditions));
    // Counted over a subquery that SQLite keeps apart (a LIMIT keeps it from being merged): there it
    // leaves out the joins that the conditions don't need, which it does not do inside an aggregate.
    return {QStringLiteral("SELECT COUNT(PREF_CD) FROM (SELECT PREF_CD FROM Q_T_OPE") + where.sql + u' ' +
                db::dialect::noLimit(engine) + QStringLiteral(") AS matches"),
            where.values};
}

SearchStatement pageStatement(db::Engine engine, const SearchConditions& conditions,
                              const std::optional<ListPlace>& after, int pageSize)
{
    // The page's record numbers are found along the list index, which has the list order, without
    // the joins the conditions don't need; only the rows of the page are then read in full.
    const db::sql::Condition numbers = pageNumbers(engine, sub_where(conditions), after, pageSize);
    return {
        QStringLiteral("SELECT OPE_NO, OPE_ID, WARD_CD, WARD_NAME, PREF_CD, PREF_NAME, PREF_KANA, OPE_DATE, "
                       "HOSPITALIZATION_DATE, DISCHARGE_DATE, USER_NAME, OPE_CD, OPE_DATE_KEY FROM Q_T_OPE "
                       "WHERE OPE_NO IN (SELECT OPE_NO FROM (%1) AS page)")
                .arg(numbers.sql) +
            listOrder(engine),
        numbers.values};
}

SearchStatement allMatchesStatement(db::Engine engine, const SearchConditions& conditions)
{
    const db::sql::Condition where = db::sql::where(sub_where(conditions));
    return {QStringLiteral("SELECT OPE_NO FROM Q_T_OPE") + where.sql + listOrder(engine), where.values};
}

qint64 countMatches(db::Connection& data, const SearchConditions& conditions)
{
    const SearchStatement count = countStatement(data.engine(), conditions);
    return data.scalar(count.sql, count.values).toLongLong();
}

QList<ResultRow> readPage(db::Connection& data, const SearchConditions& conditions,
                          const std::optional<ListPlace>& after, int pageSize, const QDate& today)
{
    const SearchStatement statement = pageStatement(data.engine(), conditions, after, pageSize);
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
        row.place = {query.value(12), query.value(2), query.value(4), row.opeNo};
        const QDate opeDate = listDate(row.opeDate);
        if (opeDate.isValid())
            row.elapsedDays = opeDate.daysTo(today);
        rows << row;
    }
    return rows;
}

} // namespace kovra::search_ope
