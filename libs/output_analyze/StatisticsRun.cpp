#include "libs/output_analyze/StatisticsRun.h"

#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/Sql.h"
#include "db/SqlFunction.h"
#include "libs/output_analyze/LineMeasures.h"
#include "libs/output_analyze/RiskIndex.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <QStringList>
#include <utility>

namespace kovra::output_analyze {

namespace {

const QString kRiskIndexFunction = QStringLiteral("kovra_risk_index");

// Code → POINT of a class list; a code whose point is empty or not a number has no row.
QHash<QString, int> classPoints(db::Connection& data, const QString& view)
{
    QHash<QString, int> points;
    QSqlQuery query = data.exec(QStringLiteral("SELECT CODE, POINT FROM %1").arg(view));
    while (query.next()) {
        bool isNumber = false;
        const int point = query.value(1).toInt(&isNumber);
        if (!query.value(1).isNull() && isNumber)
            points.insert(query.value(0).toString(), point);
    }
    return points;
}

RiskTables readRiskTables(db::Connection& data, BenchmarkKind kind)
{
    RiskTables tables{
        classPoints(data, QStringLiteral("Q_M_WOUND")), classPoints(data, QStringLiteral("Q_M_ASA")), {}};
    QSqlQuery query =
        data.exec(QStringLiteral("SELECT OPE_CD, OPE_TIME, ENDOSCOPE_FLG, ENDOSCOPE_INDEX FROM M_INDEX "
                                 "WHERE INDEX_KIND = ? AND INDEX_DETAIL = ?"),
                  {db::indexKind(kind), db::kBaseRowDetail});
    while (query.next()) {
        ProcedureBase base;
        if (!query.value(1).isNull())
            base.tTime = query.value(1).toInt();
        base.endoscopeMatters = query.value(2).toBool();
        base.endoscopeIndex = query.value(3).toString();
        tables.bases.insert(query.value(0).toString(), base);
    }
    return tables;
}

// The codes that a statement hands over as UTF-8, as QStrings: a million rows repeat a few dozen
// procedure and class codes, so each distinct one is converted once.
class CodeStrings {
public:
    QString operator()(QByteArrayView utf8)
    {
        // A key over the engine's bytes, copied only when it is new.
        const QByteArray key = QByteArray::fromRawData(utf8.data(), utf8.size());
        auto found = m_strings.constFind(key);
        if (found == m_strings.cend())
            found = m_strings.insert(QByteArray(utf8.data(), utf8.size()), QString::fromUtf8(utf8));
        return *found;
    }

private:
    QHash<QByteArray, QString> m_strings;
};

// The risk index as statements call it: kovra_risk_index(OPE_CD, OPE_TIME, WOUND_CONTAMINATION, ASA,
// ENDOSCOPE) gives R_INDEX.
void registerRiskIndex(db::Connection& data, RiskTables tables)
{
    // The server has the rule written out in the statement (riskIndexedOperations).
    if (data.engine() == db::Engine::Postgres)
        return;
    db::registerSqlFunction(
        data, kRiskIndexFunction, 5,
        [tables = std::move(tables), codes = CodeStrings()](const db::SqlArguments& arguments) mutable {
            OperationFacts operation{codes(arguments.text(0)), std::nullopt, codes(arguments.text(2)),
                                     codes(arguments.text(3)), codes(arguments.text(4))};
            if (!arguments.isNull(1))
                operation.opeTime = arguments.value(1).toInt();
            return QVariant(riskIndexText(sub_RIC_Keisan(operation, tables)));
        });
}

db::sql::Condition runConditions(const StatisticsConditions& conditions)
{
    QList<db::sql::Condition> parts{
        {QStringLiteral("OPE_DATE >= ?"), {db::dialect::dateValue(conditions.from)}},
        {QStringLiteral("OPE_DATE <= ?"), {db::dialect::dateValue(conditions.to)}},
    };
    if (!conditions.surgeons.isEmpty())
        parts << db::sql::oneOf(QStringLiteral("USER_NAME"), conditions.surgeons);
    if (!conditions.wards.isEmpty())
        parts << db::sql::oneOf(QStringLiteral("WARD_NAME"), conditions.wards);
    if (!conditions.procedures.isEmpty()) {
        const db::sql::Condition own = db::sql::oneOf(QStringLiteral("OPE_CD"), conditions.procedures);
        const db::sql::Condition summary =
            db::sql::oneOf(QStringLiteral("SUM_OPE_CD"), conditions.procedures);
        parts << db::sql::Condition{QStringLiteral("(%1 OR %2)").arg(own.sql, summary.sql),
                                    own.values + summary.values};
    }
    parts << db::sql::equals(QStringLiteral("INDEX_KIND"), db::indexKind(conditions.kind));
    return db::sql::where(parts);
}

// Empties a work table of the kind's rows. A table that holds no other kind, as where one benchmark
// is used all along, is emptied whole: the engine then drops its pages instead of deleting a million
// rows one by one through the index.
void deleteWorkRows(db::Connection& data, const QString& table, BenchmarkKind kind)
{
    const QVariant kindParameter = db::indexKind(kind);
    const bool holdsOtherKinds =
        data.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE INDEX_KIND < ? OR INDEX_KIND > ? "
                                   "OR INDEX_KIND IS NULL)")
                        .arg(table),
                    {kindParameter, kindParameter})
            .toBool();
    if (holdsOtherKinds)
        data.exec(QStringLiteral("DELETE FROM %1 WHERE INDEX_KIND = ?").arg(table), {kindParameter});
    else
        data.exec(QStringLiteral("DELETE FROM %1").arg(table));
}

// The operations of the run with their risk index, as the select list's expression and the rows it
// reads from (`where` applied). SQLite calls the registered rule; the server has it written out over
// joins, since a function that looked the benchmark row up would run once per operation.
std::pair<QString, QString> riskIndexedOperations(db::Engine engine, const QString& where)
{
    if (engine == db::Engine::Sqlite)
        return {kRiskIndexFunction +
                    QStringLiteral("(OPE_CD, OPE_TIME, WOUND_CONTAMINATION, ASA, ENDOSCOPE)"),
                QStringLiteral("Q_T_OPE_ANALYZE Q") + where};
    return {
        QStringLiteral(
            "COALESCE(CASE WHEN COALESCE(Q.OPE_CD, '') = '' OR Q.OPE_TIME IS NULL "
            "OR COALESCE(Q.WOUND_CONTAMINATION, '') = '' OR COALESCE(Q.ASA, '') = '' OR RB.OPE_CD IS NULL "
            "OR RW.POINT IS NULL OR RA.POINT IS NULL THEN NULL "
            "ELSE CAST(CASE WHEN RB.ENDOSCOPE_FLG = 0 THEN RP.POINTS "
            "WHEN RP.POINTS <> 0 AND COALESCE(RB.ENDOSCOPE_INDEX, '') <> '' THEN RP.POINTS "
            "WHEN COALESCE(Q.ENDOSCOPE, '') = '' THEN NULL WHEN Q.ENDOSCOPE = '1' THEN RP.POINTS - 1 "
            "ELSE RP.POINTS END AS text) END, '-')"),
        QStringLiteral("(SELECT * FROM Q_T_OPE_ANALYZE%1) Q "
                       "LEFT JOIN M_INDEX RB ON RB.INDEX_KIND = Q.INDEX_KIND AND RB.OPE_CD = Q.OPE_CD "
                       "AND RB.INDEX_DETAIL = '99' "
                       "LEFT JOIN M_CODE RW ON RW.KBN_CD = 8 AND RW.CODE = Q.WOUND_CONTAMINATION "
                       "LEFT JOIN M_CODE RA ON RA.KBN_CD = 1 AND RA.CODE = Q.ASA "
                       "CROSS JOIN LATERAL (SELECT RW.POINT + RA.POINT "
                       "+ CASE WHEN Q.OPE_TIME > RB.OPE_TIME THEN 1 ELSE 0 END AS POINTS) RP")
            .arg(where)};
}

// Step 7: one row per operation with its risk index, set-based.
int fillOperations(db::Connection& data, const StatisticsConditions& conditions)
{
    const db::sql::Condition where = runConditions(conditions);
    const auto [riskIndex, operations] = riskIndexedOperations(data.engine(), where.sql);
    const QSqlQuery insert = data.exec(
        QStringLiteral(
            "INSERT INTO T_OPE_ANALYZE_WK (INDEX_KIND, START_DATE, END_DATE, OPE_CD, OPE_DOCTOR, "
            "USER_NAME, OPE_TIME, ENDOSCOPE, COLOSTOMY, SSI_DATE, R_INDEX, SUM_OPE_FLG) "
            "SELECT ?, ?, ?, Q.OPE_CD, Q.OPE_DOCTOR, Q.USER_NAME, Q.OPE_TIME, Q.ENDOSCOPE, "
            "Q.COLOSTOMY, Q.SSI_DATE, %1, CASE WHEN Q.SUM_OPE_CD IS NULL THEN 0 ELSE 1 END FROM %2")
            .arg(riskIndex, operations),
        QVariantList{db::indexKind(conditions.kind), conditions.fromText, conditions.toText} + where.values);
    return insert.numRowsAffected();
}

// A surgeon in surgeon mode; the one empty group in index mode.
using Surgeon = std::pair<QString, QString>; // OPE_DOCTOR, USER_NAME

// The work rows of the run counted by everything a line can be told by.
struct Tally {
    QString endoscope;
    QString colostomy;
    Surgeon surgeon;
    QString riskIndex;
    int count = 0;
    int infections = 0;
};

QHash<QString, QList<Tally>> tallyByProcedure(db::Connection& data, const StatisticsConditions& conditions)
{
    // Only what tells the lines of this run apart is grouped by: the endoscope and stoma codes for
    // JANIS's breakdowns, the surgeon in surgeon mode. Every grouped column lengthens the sort of a
    // million rows, constant ones too, so the others are left out of the statement altogether.
    const bool byBreakdown = conditions.kind == BenchmarkKind::Janis;
    const bool bySurgeon = conditions.mode == CountingMode::BySurgeon;
    QStringList grouped{QStringLiteral("OPE_CD"), QStringLiteral("R_INDEX")};
    if (byBreakdown)
        grouped << QStringLiteral("COALESCE(ENDOSCOPE, '')") << QStringLiteral("COALESCE(COLOSTOMY, '')");
    if (bySurgeon)
        grouped << QStringLiteral("COALESCE(OPE_DOCTOR, '')") << QStringLiteral("COALESCE(USER_NAME, '')");
    const QString columns = grouped.join(QStringLiteral(", "));
    QSqlQuery query = data.exec(QStringLiteral("SELECT %1, count(*), count(SSI_DATE) FROM T_OPE_ANALYZE_WK "
                                               "WHERE INDEX_KIND = ? GROUP BY %1")
                                    .arg(columns),
                                {db::indexKind(conditions.kind)});
    QHash<QString, QList<Tally>> tallies;
    while (query.next()) {
        int column = 1;
        auto next = [&] {
            return query.value(column++).toString();
        };
        Tally tally;
        tally.riskIndex = next();
        if (byBreakdown) {
            tally.endoscope = next();
            tally.colostomy = next();
        }
        if (bySurgeon) {
            tally.surgeon.first = next();
            tally.surgeon.second = next();
        }
        tally.count = query.value(column++).toInt();
        tally.infections = query.value(column).toInt();
        tallies[query.value(0).toString()] << tally;
    }
    return tallies;
}

// One M_INDEX row of the kind, and how its line is labelled and totalled.
struct BenchmarkRow {
    QString opeCd;
    BenchmarkRates rates;
    QString items;
    QString itemsCd;
    QString sumSource;
    // For a JANIS breakdown row: which operations it counts.
    bool (*narrows)(const Tally&) = nullptr;
};

struct Breakdown {
    const char* detail;
    const char16_t* items;
    bool (*narrows)(const Tally&);
};

const Breakdown kJanisBreakdowns[] = {
    {"0", u"内視鏡なし",
     [](const Tally& t) {
         return t.endoscope == u"0";
     }},
    {"1", u"内視鏡あり",
     [](const Tally& t) {
         return t.endoscope == u"1";
     }},
    {"10", u"人工肛門なし",
     [](const Tally& t) {
         return t.colostomy == u"0";
     }},
    {"11", u"人工肛門あり",
     [](const Tally& t) {
         return t.colostomy == u"1";
     }},
};

QList<BenchmarkRow> readBenchmarkRows(db::Connection& data, BenchmarkKind kind)
{
    QSqlQuery query = data.exec(
        QStringLiteral(
            "SELECT OPE_CD, INDEX_DETAIL, \"INDEX-1\", INDEX0, INDEX1, INDEX2, INDEX3, "
            "EXISTS (SELECT 1 FROM M_INDEX S WHERE S.INDEX_KIND = I.INDEX_KIND AND S.SUM_OPE_CD = I.OPE_CD) "
            "FROM M_INDEX I WHERE INDEX_KIND = ? "
            "ORDER BY OPE_CD, CASE WHEN INDEX_DETAIL = ? THEN 0 ELSE 1 END, INDEX_DETAIL"),
        {db::indexKind(kind), db::kBaseRowDetail});
    QList<BenchmarkRow> rows;
    while (query.next()) {
        BenchmarkRow row;
        row.opeCd = query.value(0).toString();
        for (std::size_t slot = 0; slot < kRiskValueCount; ++slot) {
            const QVariant rate = query.value(int(2 + slot));
            if (!rate.isNull() && !rate.toString().isEmpty())
                row.rates[slot] = rate.toDouble();
        }
        row.sumSource = query.value(7).toBool() ? QStringLiteral("1") : QStringLiteral("0");
        if (kind == BenchmarkKind::Janis) {
            row.items = QStringLiteral("－");
            const QString detail = query.value(1).toString();
            for (const Breakdown& breakdown : kJanisBreakdowns) {
                if (detail == QLatin1String(breakdown.detail)) {
                    row.items = QString::fromUtf16(breakdown.items);
                    row.itemsCd = detail;
                    row.sumSource = QStringLiteral("1");
                    row.narrows = breakdown.narrows;
                }
            }
        }
        rows << row;
    }
    return rows;
}

// The groups of one benchmark row, by surgeon (one empty surgeon in index mode), in surgeon order.
QMap<Surgeon, GroupCounts> groupCounts(const QList<Tally>& tallies, const BenchmarkRow& row,
                                       BenchmarkKind kind)
{
    QMap<Surgeon, GroupCounts> groups;
    for (const Tally& tally : tallies) {
        if (row.narrows && !row.narrows(tally))
            continue;
        GroupCounts& counts = groups[tally.surgeon];
        counts.operations += tally.count;
        counts.infections += tally.infections;
        bool isNumber = false;
        const int index = tally.riskIndex.toInt(&isNumber);
        // Only ORVEN has the value −1; "-" and values above 3 count in n and s alone.
        if (!isNumber || index > 3 || index < (kind == BenchmarkKind::Orven ? -1 : 0))
            continue;
        counts.operationsByIndex[riskSlot(index)] += tally.count;
        counts.infectionsByIndex[riskSlot(index)] += tally.infections;
    }
    return groups;
}

QVariant blankable(const std::optional<int>& value)
{
    return value ? QVariant(*value) : QVariant(QString());
}

QVariant blankable(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant(QString());
}

QVariant nullable(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Double));
}

// The labels of a line besides its measures.
struct LineLabels {
    Surgeon surgeon;
    QString opeCd;
    QString items;
    QString sort1;
    QString sort2;
    QString sumSource;
    QString itemsCd;
};

void insertLine(db::Connection& data, const StatisticsConditions& conditions, const LineLabels& labels,
                const LineMeasures& measures)
{
    QVariantList values{db::indexKind(conditions.kind),
                        conditions.fromText,
                        conditions.toText,
                        labels.surgeon.first,
                        labels.surgeon.second,
                        labels.opeCd,
                        labels.items,
                        measures.infections,
                        measures.operations,
                        measures.rate,
                        db::dialect::numberOrNull(data.engine(), measures.sirCell())};
    for (const RiskValueMeasures& value : measures.byIndex)
        for (const QVariant& cell :
             {blankable(value.infections), blankable(value.operations), blankable(value.rate)})
            values << db::dialect::numberOrNull(data.engine(), cell);
    values << labels.sort1 << labels.sort2 << labels.sumSource << labels.itemsCd << measures.storedExpected
           << nullable(measures.interval.lower) << nullable(measures.interval.upper)
           << nullable(measures.interval.pValue) << measures.interval.marker();
    data.exec(
        QStringLiteral("INSERT INTO T_OPE_ANALYZE_WK2 (INDEX_KIND, START_DATE, END_DATE, OPE_DOCTOR, "
                       "USER_NAME, OPE_CD, ITEMS, \"INDEX\", SHOREI, KANSEN, SIR, \"INDEX-1\", \"SHOREI-1\", "
                       "\"KANSEN-1\", INDEX0, SHOREI0, KANSEN0, INDEX1, SHOREI1, KANSEN1, INDEX2, SHOREI2, "
                       "KANSEN2, INDEX3, SHOREI3, KANSEN3, SORT1, SORT2, SUM_SOURCE, ITEMS_CD, "
                       "SUM_PRED_CNT, SIR_LOWER, SIR_UPPER, SIR_P, SIR_NOTE) VALUES (") +
            db::sql::placeholders(values.size()) + QStringLiteral(")"),
        values);
}

// sub_Create_Wk2: the procedure lines, the surgeons' subtotals and the overall total.
int sub_Create_Wk2(db::Connection& data, const StatisticsConditions& conditions,
                   const QList<BenchmarkRow>& rows)
{
    const QHash<QString, QList<Tally>> tallies = tallyByProcedure(data, conditions);
    const QString one = QStringLiteral("1");
    const QString two = QStringLiteral("2");
    const QString dash = QStringLiteral("－");
    int lines = 0;
    QList<LineMeasures> totalled;
    QMap<Surgeon, QList<LineMeasures>> totalledBySurgeon;
    for (const BenchmarkRow& row : rows) {
        const QMap<Surgeon, GroupCounts> groups = groupCounts(tallies.value(row.opeCd), row, conditions.kind);
        for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
            const LineMeasures measures = lineMeasures(group.value(), row.rates);
            insertLine(data, conditions,
                       {group.key(), row.opeCd, row.items, one, one, row.sumSource, row.itemsCd}, measures);
            ++lines;
            if (row.sumSource == QLatin1String("0")) {
                totalled << measures;
                totalledBySurgeon[group.key()] << measures;
            }
        }
    }
    if (conditions.mode == CountingMode::BySurgeon) {
        for (auto surgeon = totalledBySurgeon.cbegin(); surgeon != totalledBySurgeon.cend(); ++surgeon) {
            insertLine(data, conditions,
                       {surgeon.key(), QStringLiteral("計"), dash, one, two, QStringLiteral("0"), {}},
                       totalLineMeasures(surgeon.value()));
            ++lines;
        }
    }
    if (!totalled.isEmpty()) {
        const QString overall = QStringLiteral("総合");
        insertLine(data, conditions, {{QString(), overall}, overall, dash, two, two, QStringLiteral("0"), {}},
                   totalLineMeasures(totalled));
        ++lines;
    }
    return lines;
}

} // namespace

StatisticsOutcome runStatistics(db::Connection& data, const StatisticsConditions& conditions)
{
    StatisticsOutcome outcome;
    registerRiskIndex(data, readRiskTables(data, conditions.kind));
    data.write([&] {
        deleteWorkRows(data, QStringLiteral("T_OPE_ANALYZE_WK"), conditions.kind);
        outcome.operations = fillOperations(data, conditions);
        deleteWorkRows(data, QStringLiteral("T_OPE_ANALYZE_WK2"), conditions.kind);
        const QList<BenchmarkRow> rows = readBenchmarkRows(data, conditions.kind);
        outcome.benchmarkRows = int(rows.size());
        outcome.lines = sub_Create_Wk2(data, conditions, rows);
    });
    return outcome;
}

} // namespace kovra::output_analyze
