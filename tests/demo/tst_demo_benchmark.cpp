/*
 * Runs the demo generator on temporary program folders and checks the benchmark rows it puts into
 * M_INDEX. Before the other tests, initTestCase() fills one shared database with 1000 operations;
 * most later tests read it through m_data, so they depend on that run having succeeded. The tests
 * on repeated runs and on rows already present build their own database, because they call the
 * generator under other starting conditions. The last test closes the circle: it runs the
 * statistics over the shared database and expects the generated operations to agree with the
 * generated rates.
 */
#include "db/IndexLoads.h"
#include "demo/DemoBenchmark.h"
#include "demo/DemoData.h"
#include "libs/output_analyze/StatisticsRun.h"
#include "support/ProgramFolderFixture.h"
#include "support/RowsDigest.h"

#include <QSqlQuery>
#include <QtTest>

using namespace kovra;
using output_analyze::BenchmarkKind;

// Demo data brings invented benchmark rows, so that a newcomer sees statistics on it.
class DemoBenchmarkTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void baseRowsForEveryKind_data();
    void baseRowsForEveryKind();
    void figuresFollowTheDemoDraw_data();
    void figuresFollowTheDemoDraw();
    void janisBreakdowns();
    void oneSummaryProcedure();
    void sameRowsOnceForEverySeed();
    void hospitalRowsStay();
    void statisticsOnDemoData_data();
    void statisticsOnDemoData();

private:
    // Members are destroyed in reverse order of declaration, so the connection closes before the
    // fixture that supplied it goes away. Keep m_fixture first.
    std::unique_ptr<test::ProgramFolderFixture> m_fixture;
    std::unique_ptr<db::Connection> m_data;
};

namespace {

// The size of the shared run. The statistics test expects this same number in the total line, so
// both must use the constant.
constexpr int kRecords = 1000;
// A fixed day instead of the current date keeps the generated operations, and with them the
// expected figures, the same whenever the tests run.
const QDate kToday(2026, 6, 15);

// The runs in this file take their options from here, so they share the day and differ only in
// record count and seed. A call without a seed gets 7.
demo::Options options(int records, quint32 seed = 7)
{
    demo::Options result;
    result.records = records;
    result.seed = seed;
    result.today = kToday;
    return result;
}

int count(db::Connection& data, const QString& sql, const QVariantList& values = {})
{
    return data.scalar(sql, values).toInt();
}

// Values come back as text, numbers included, so an INDEX_KIND of 2 compares as "2". The order is
// that of the query: a caller that expects several different values needs an ORDER BY.
QStringList column(db::Connection& data, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query = data.exec(sql, values);
    QStringList found;
    while (query.next())
        found << query.value(0).toString();
    return found;
}

// Rows of M_INDEX in key order, as one digest; `where` narrows them.
QByteArray benchmarkDigest(db::Connection& data, const QString& where = QStringLiteral("1 = 1"))
{
    // The condition is inserted as SQL text and stands alone between WHERE and ORDER BY, so a
    // caller may pass alternatives joined by OR without brackets. Adding another AND to this query
    // would need brackets around %1. The fixed sort order makes digests from two databases
    // comparable even if the rows were inserted in a different order.
    return test::rowsDigest(
        data, QStringLiteral("SELECT * FROM M_INDEX WHERE %1 ORDER BY INDEX_KIND, OPE_CD, INDEX_DETAIL")
                  .arg(where));
}

} // namespace

void DemoBenchmarkTest::initTestCase()
{
    m_fixture = std::make_unique<test::ProgramFolderFixture>();
    m_data = m_fixture->data();
    // The table has to be empty before the run, because the comparison below takes its whole
    // content as the number of rows that the run reports as added.
    QCOMPARE(count(*m_data, QStringLiteral("SELECT count(*) FROM M_INDEX")), 0); // init loads none
    const demo::Summary summary = demo::generate(*m_data, options(kRecords));
    QCOMPARE(summary.benchmarkRows, count(*m_data, QStringLiteral("SELECT count(*) FROM M_INDEX")));
}

void DemoBenchmarkTest::baseRowsForEveryKind_data()
{
    // The number is the INDEX_KIND stored in M_INDEX: 0, 1 and 2 in the order of the rows below.
    // The flag says whether this benchmark gives endoscopic operations the extra index −1.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("endoscopeLowers");

    QTest::newRow("ORVEN") << 0 << true;
    QTest::newRow("NHSN") << 1 << false;
    QTest::newRow("JANIS") << 2 << false;
}

void DemoBenchmarkTest::baseRowsForEveryKind()
{
    QFETCH(int, kind);
    QFETCH(bool, endoscopeLowers);
    // Looks from the procedure list towards the benchmark: a procedure open for entry that lacks
    // its '99' row counts as one violation. Detail '99' is the base row, valid for the procedure
    // as a whole, as opposed to the breakdown rows tested in janisBreakdowns().
    QCOMPARE(count(*m_data,
                   QStringLiteral("SELECT count(*) FROM M_OPE o WHERE ENT_FLG = 1 AND NOT EXISTS (SELECT 1 "
                                  "FROM M_INDEX i WHERE i.INDEX_KIND = ? AND i.OPE_CD = o.OPE_CD AND "
                                  "i.INDEX_DETAIL = '99')"),
                   {kind}),
             0);
    // Every row has its T-time and rates that rise with the risk index.
    QCOMPARE(
        count(*m_data,
              QStringLiteral("SELECT count(*) FROM M_INDEX WHERE INDEX_KIND = ? AND (OPE_TIME IS NULL OR "
                             "INDEX0 IS NULL OR INDEX1 IS NULL OR INDEX2 IS NULL OR INDEX3 IS NULL OR "
                             "INDEX0 > INDEX1 OR INDEX1 > INDEX2 OR INDEX2 > INDEX3)"),
              {kind}),
        0);
    // The check above accepts equal rates, so rows holding nothing but zeros would pass it. Asking
    // for more than 40 rows with a positive rate at index 3 rules that out.
    QVERIFY(count(*m_data, QStringLiteral("SELECT count(*) FROM M_INDEX WHERE INDEX_KIND = ? AND INDEX3 > 0"),
                  {kind}) > 40);
    // Only ORVEN has the rate for −1, on exactly the procedures whose endoscope lowers the index; among
    // them every procedure that the demo operated on endoscopically.
    QCOMPARE(count(*m_data,
                   QStringLiteral("SELECT count(*) FROM M_INDEX WHERE INDEX_KIND = ? AND "
                                  "CASE WHEN \"INDEX-1\" IS NULL THEN 0 ELSE 1 END <> ENDOSCOPE_FLG"),
                   {kind}),
             0);
    // Counts procedures, not operations: those with at least one endoscopic operation in the demo
    // but no flagged row in this benchmark. Such a procedure would have endoscopic operations at
    // index −1 without a rate to compare them with.
    const int endoscopicUnflagged = count(
        *m_data,
        QStringLiteral("SELECT count(DISTINCT OPE_CD) FROM T_OPE WHERE ENDOSCOPE = '1' AND OPE_CD NOT IN "
                       "(SELECT OPE_CD FROM M_INDEX WHERE INDEX_KIND = ? AND ENDOSCOPE_FLG = 1)"),
        {kind});
    // Where the endoscope does not lower the index, no row may carry the flag. Together with the
    // comparison of "INDEX-1" and ENDOSCOPE_FLG above, this also means that these benchmarks hold
    // no rate for −1.
    if (endoscopeLowers)
        QCOMPARE(endoscopicUnflagged, 0);
    else
        QCOMPARE(
            count(*m_data,
                  QStringLiteral("SELECT count(*) FROM M_INDEX WHERE INDEX_KIND = ? AND ENDOSCOPE_FLG = 1"),
                  {kind}),
            0);
    // JANIS is left out because it has breakdown rows besides the base rows; janisBreakdowns()
    // lists its details.
    if (kind != 2)
        QCOMPARE(column(*m_data,
                        QStringLiteral("SELECT DISTINCT INDEX_DETAIL FROM M_INDEX WHERE INDEX_KIND = ?"),
                        {kind}),
                 QStringList{QStringLiteral("99")});
}

// Hernia repair as the demo draws it: 80 typical minutes, long beyond 80 × 1.3 = 104; infections 0.68 %
// overall × 0.7 at risk 0 and × 3.5 at risk 3; 55 % endoscopic, with × 0.8 the infection rate.
void DemoBenchmarkTest::figuresFollowTheDemoDraw_data()
{
    // The rates are percentages rounded to two decimals. Open operations: 0.68 × 0.7 = 0.476, so
    // 0.48 at risk 0, and 0.68 × 3.5 = 2.38 at risk 3. Endoscopic ones take 0.8 of that: 0.381, so
    // 0.38, and 1.904, so 1.90. An invalid QVariant in rateAtMinus1 stands for an expected NULL.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<int>("tTime");
    QTest::addColumn<QVariant>("rateAtMinus1");
    QTest::addColumn<double>("rateAt0");
    QTest::addColumn<double>("rateAt3");

    // ORVEN: at 0 open operations only (endoscopic ones count at −1), at 3 both kinds.
    QTest::newRow("ORVEN base") << 0 << "99" << 104 << QVariant(0.38) << 0.48 << 2.12;
    // A base row without the index −1 mixes both kinds by their share: 0.45 + 0.55 × 0.8 = 0.89.
    // At risk 0 this gives 0.476 × 0.89 = 0.424, so 0.42, and at risk 3 it gives 2.38 × 0.89 =
    // 2.118, so 2.12. ORVEN has the same 2.12 at risk 3 but the purely open 0.48 at risk 0.
    QTest::newRow("NHSN base") << 1 << "99" << 104 << QVariant() << 0.42 << 2.12;
    QTest::newRow("JANIS base") << 2 << "99" << 104 << QVariant() << 0.42 << 2.12;
    QTest::newRow("JANIS open") << 2 << "0" << 104 << QVariant() << 0.48 << 2.38;
    QTest::newRow("JANIS endoscopic") << 2 << "1" << 104 << QVariant() << 0.38 << 1.90;
}

void DemoBenchmarkTest::figuresFollowTheDemoDraw()
{
    QFETCH(int, kind);
    QFETCH(QString, detail);
    QFETCH(int, tTime);
    QFETCH(QVariant, rateAtMinus1);
    QFETCH(double, rateAt0);
    QFETCH(double, rateAt3);
    // The column name "INDEX-1" needs its double quotes: without them SQL would read the hyphen as
    // a minus sign.
    QSqlQuery row =
        m_data->exec(QStringLiteral("SELECT OPE_TIME, \"INDEX-1\", INDEX0, INDEX3 FROM M_INDEX "
                                    "WHERE INDEX_KIND = ? AND OPE_CD = 'HER' AND INDEX_DETAIL = ?"),
                     {kind, detail});
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toInt(), tTime);
    QCOMPARE(row.value(1).isNull(), rateAtMinus1.isNull());
    if (!rateAtMinus1.isNull())
        QCOMPARE(row.value(1).toDouble(), rateAtMinus1.toDouble());
    // QCOMPARE allows doubles only a tiny relative difference. An unrounded 0.4236 would therefore
    // not match 0.42; the stored rates must already be rounded.
    QCOMPARE(row.value(2).toDouble(), rateAt0);
    QCOMPARE(row.value(3).toDouble(), rateAt3);
}

void DemoBenchmarkTest::janisBreakdowns()
{
    // Detail '0' holds the open operations and '1' the endoscopic ones. Both lists must name the
    // same procedures, since one half of the breakdown has nothing to be set against without the
    // other.
    const QStringList open = column(
        *m_data,
        QStringLiteral("SELECT OPE_CD FROM M_INDEX WHERE INDEX_KIND = 2 AND INDEX_DETAIL = '0' ORDER BY 1"));
    QCOMPARE(open, (QStringList{QStringLiteral("COLO"), QStringLiteral("HER"), QStringLiteral("REC")}));
    QCOMPARE(
        column(*m_data, QStringLiteral("SELECT OPE_CD FROM M_INDEX WHERE INDEX_KIND = 2 AND INDEX_DETAIL = "
                                       "'1' ORDER BY 1")),
        open);
    for (const QString& code : open) {
        // The demo does them both ways, and endoscopically with fewer infections at every risk index.
        QVERIFY(count(*m_data,
                      QStringLiteral("SELECT count(*) FROM T_OPE WHERE OPE_CD = ? AND ENDOSCOPE = '1'"),
                      {code}) > 0);
        QVERIFY(count(*m_data,
                      QStringLiteral("SELECT count(*) FROM T_OPE WHERE OPE_CD = ? AND ENDOSCOPE = '0'"),
                      {code}) > 0);
        // Joins the endoscopic row to the open row of the same procedure and keeps the pair only
        // if all four rates are strictly lower. The result is 1 when both rows exist and comply; a
        // missing row, a NULL rate or a single equal rate brings it to 0.
        QCOMPARE(
            count(*m_data,
                  QStringLiteral("SELECT count(*) FROM M_INDEX e JOIN M_INDEX o ON o.INDEX_KIND = 2 AND "
                                 "o.OPE_CD = e.OPE_CD AND o.INDEX_DETAIL = '0' WHERE e.INDEX_KIND = 2 AND "
                                 "e.OPE_CD = ? AND e.INDEX_DETAIL = '1' AND e.INDEX0 < o.INDEX0 AND "
                                 "e.INDEX1 < o.INDEX1 AND e.INDEX2 < o.INDEX2 AND e.INDEX3 < o.INDEX3"),
                  {code}),
            1);
    }
    // Stoma rows for one procedure that asks for the stoma.
    const QStringList stoma =
        column(*m_data,
               QStringLiteral("SELECT i.OPE_CD FROM M_INDEX i JOIN M_OPE o ON o.OPE_CD = i.OPE_CD WHERE "
                              "i.INDEX_KIND = 2 AND i.INDEX_DETAIL IN ('10', '11') AND o.COLOSTOMY_FLG = 1"));
    // COLO appears twice because it has one row for detail '10' and one for '11'. The two values
    // are equal, so the query needs no ORDER BY.
    QCOMPARE(stoma, (QStringList{QStringLiteral("COLO"), QStringLiteral("COLO")}));
    QCOMPARE(column(*m_data, QStringLiteral("SELECT DISTINCT INDEX_DETAIL FROM M_INDEX WHERE INDEX_KIND = 2 "
                                            "ORDER BY 1")),
             (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("10"),
                          QStringLiteral("11"), QStringLiteral("99")}));
}

void DemoBenchmarkTest::oneSummaryProcedure()
{
    // Rows without a summary procedure hold NULL and are filtered out. The query spans all
    // benchmarks, so none of them may bring a second summary code.
    QCOMPARE(column(*m_data,
                    QStringLiteral("SELECT DISTINCT SUM_OPE_CD FROM M_INDEX WHERE SUM_OPE_CD IS NOT NULL")),
             QStringList{QStringLiteral("BILI")});
    // The summary code is the procedure list's, not open for entry, and has its base row in every kind.
    QCOMPARE(
        count(*m_data, QStringLiteral("SELECT count(*) FROM M_OPE WHERE OPE_CD = 'BILI' AND ENT_FLG = 0")),
        1);
    QCOMPARE(column(*m_data, QStringLiteral("SELECT INDEX_KIND FROM M_INDEX WHERE OPE_CD = 'BILI' AND "
                                            "INDEX_DETAIL = '99' ORDER BY 1")),
             (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
    for (const int kind : {0, 1, 2}) {
        // The members point to their summary through SUM_OPE_CD, while BILI itself does not appear
        // in the list: it must not be its own member, or it would be counted into itself.
        QCOMPARE(
            column(*m_data,
                   QStringLiteral("SELECT OPE_CD FROM M_INDEX WHERE INDEX_KIND = ? AND SUM_OPE_CD = 'BILI' "
                                  "AND INDEX_DETAIL = '99' ORDER BY 1"),
                   {kind}),
            (QStringList{QStringLiteral("BILI-L"), QStringLiteral("BILI-O"), QStringLiteral("BILI-PD")}));
        // Its rates lie among its members'.
        QCOMPARE(count(*m_data,
                       QStringLiteral(
                           "SELECT count(*) FROM M_INDEX s WHERE s.INDEX_KIND = ? AND s.OPE_CD = 'BILI' "
                           "AND s.INDEX1 BETWEEN (SELECT min(INDEX1) FROM M_INDEX WHERE INDEX_KIND = "
                           "s.INDEX_KIND AND SUM_OPE_CD = 'BILI') AND (SELECT max(INDEX1) FROM M_INDEX "
                           "WHERE INDEX_KIND = s.INDEX_KIND AND SUM_OPE_CD = 'BILI')"),
                       {kind}),
                 1);
    }
}

// The rows do not depend on the seed, and a second run adds none.
void DemoBenchmarkTest::sameRowsOnceForEverySeed()
{
    // A database of its own, since the test runs the generator twice. It differs from the shared
    // one in seed and in size, 200 records against 1000, so equal digests show that the rows
    // depend on neither.
    test::ProgramFolderFixture fixture;
    const auto data = fixture.data();
    const demo::Summary first = demo::generate(*data, options(200, 8));
    QVERIFY(first.benchmarkRows > 0);
    const QByteArray rows = benchmarkDigest(*data);
    QCOMPARE(rows, benchmarkDigest(*m_data));
    // The existing rows make the second run skip the benchmarks. The zero shows that benchmarkRows
    // reports what this run added, not what the table holds; the digest below also rules out that
    // rows were rewritten in place.
    const demo::Summary second = demo::generate(*data, options(100, 9));
    QCOMPARE(second.benchmarkRows, 0);
    QCOMPARE(count(*data, QStringLiteral("SELECT count(*) FROM M_INDEX")), first.benchmarkRows);
    QCOMPARE(benchmarkDigest(*data), rows);
}

void DemoBenchmarkTest::hospitalRowsStay()
{
    test::ProgramFolderFixture fixture;
    const auto data = fixture.data();
    // Made-up rows of the hospital's own in two benchmarks, on keys the demo also fills.
    data->exec(QStringLiteral(
        "INSERT INTO M_INDEX (INDEX_KIND, OPE_CD, INDEX_DETAIL, OPE_TIME, SIR_FLG, "
        "\"INDEX-1\", INDEX0, INDEX1, INDEX2, INDEX3, SUM_OPE_CD, ENDOSCOPE_FLG, "
        "ENDOSCOPE_INDEX) VALUES (0, 'HER', '99', 11, 0, NULL, 1.11, 2.22, 3.33, 4.44, "
        "NULL, 0, NULL), (2, 'COLO', '1', 22, 1, NULL, 5.55, NULL, 6.66, 7.77, 'X', 0, NULL)"));
    // The HER condition names no detail, so an invented breakdown row for HER in benchmark 0 would
    // also change the digest. The digest has to be taken before generate() to serve as the
    // reference.
    const QString ownKeys =
        QStringLiteral("(INDEX_KIND = 0 AND OPE_CD = 'HER') OR (INDEX_KIND = 2 AND OPE_CD = 'COLO' AND "
                       "INDEX_DETAIL = '1')");
    const QByteArray own = benchmarkDigest(*data, ownKeys);

    const demo::Summary summary = demo::generate(*data, options(100));
    QCOMPARE(benchmarkDigest(*data, ownKeys), own);
    // The two benchmarks the hospital filled get no invented row; the third gets all of its own.
    QCOMPARE(count(*data, QStringLiteral("SELECT count(*) FROM M_INDEX WHERE INDEX_KIND IN (0, 2)")), 2);
    // One row is enough to keep a whole benchmark untouched: kind 2 holds just a COLO breakdown
    // and still gets no base rows. Kind 1 was empty and is filled as completely as in the shared
    // database, which the next comparison checks.
    QCOMPARE(count(*data, QStringLiteral("SELECT count(*) FROM M_INDEX WHERE INDEX_KIND = 1")),
             summary.benchmarkRows);
    QCOMPARE(summary.benchmarkRows,
             count(*m_data, QStringLiteral("SELECT count(*) FROM M_INDEX WHERE INDEX_KIND = 1")));
    // Only the invented rows are recorded, as what they are.
    QCOMPARE(count(*data, QStringLiteral("SELECT count(*) FROM M_INDEX_LOAD")), 1);
    // Asks for the latest load of kind 1, the one benchmark filled here. QVERIFY leaves the test
    // when there is none, so the accesses through load below are reached only with a value.
    const auto load = db::index_loads::latest(*data, 1);
    QVERIFY(load);
    QCOMPARE(load->source, demo::kInventedBenchmarkSource);
    QCOMPARE(load->rows, summary.benchmarkRows);
}

// The statistics of each benchmark count the demo operations against the invented rows; since those
// follow the demo's own draw, the overall SIR lies near 1.
void DemoBenchmarkTest::statisticsOnDemoData_data()
{
    // The kind is kept as an int because it serves both as the INDEX_KIND in the queries and,
    // converted back, as the BenchmarkKind of the run. An empty breakdown text means that no
    // breakdown lines are checked.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("breakdown");

    QTest::newRow("ORVEN") << int(BenchmarkKind::Orven) << "";
    QTest::newRow("NHSN") << int(BenchmarkKind::Nhsn) << "";
    QTest::newRow("JANIS") << int(BenchmarkKind::Janis) << "内視鏡あり";
}

void DemoBenchmarkTest::statisticsOnDemoData()
{
    QFETCH(int, kind);
    QFETCH(QString, breakdown);
    output_analyze::StatisticsConditions conditions;
    // Three years back from the demo's day, here 2023-06-15 to 2026-06-15, covers the whole span
    // of the generated operations. A shorter period would break the comparisons with kRecords.
    conditions.from = kToday.addYears(-3);
    conditions.to = kToday;
    conditions.fromText = conditions.from.toString(QStringLiteral("yyyy/MM/dd"));
    conditions.toText = conditions.to.toString(QStringLiteral("yyyy/MM/dd"));
    conditions.kind = BenchmarkKind(kind);
    const output_analyze::StatisticsOutcome outcome = output_analyze::runStatistics(*m_data, conditions);

    // An operation on a member of BILI counts twice, once for its own procedure and once for the
    // summary. With 30 such operations among the 1000, the expected number would be 1030.
    QCOMPARE(outcome.operations, kRecords + count(*m_data,
                                                  QStringLiteral("SELECT count(*) FROM T_OPE o JOIN "
                                                                 "M_INDEX i ON i.OPE_CD = o.OPE_CD AND "
                                                                 "i.INDEX_KIND = ? AND i.INDEX_DETAIL = "
                                                                 "'99' AND i.SUM_OPE_CD = 'BILI'"),
                                                  {kind}));
    QVERIFY(outcome.lines > 20);
    QCOMPARE(
        count(*m_data,
              QStringLiteral("SELECT count(*) FROM T_OPE_ANALYZE_WK WHERE INDEX_KIND = ? AND R_INDEX = '-'"),
              {kind}),
        0);
    const QStringList summaryLine =
        column(*m_data,
               QStringLiteral("SELECT ITEMS FROM T_OPE_ANALYZE_WK2 WHERE INDEX_KIND = ? AND OPE_CD = 'BILI'"),
               {kind});
    QCOMPARE(summaryLine.size(), 1);
    // Three lines, one for each procedure with an endoscopic breakdown: COLO, HER and REC, as in
    // janisBreakdowns().
    if (!breakdown.isEmpty())
        QCOMPARE(
            count(*m_data,
                  QStringLiteral("SELECT count(*) FROM T_OPE_ANALYZE_WK2 WHERE INDEX_KIND = ? AND ITEMS = ?"),
                  {kind, breakdown}),
            3);
    // The total line counts each operation once, without the second count for BILI, so it must
    // show exactly kRecords.
    QSqlQuery total =
        m_data->exec(QStringLiteral("SELECT SHOREI, SIR FROM T_OPE_ANALYZE_WK2 WHERE INDEX_KIND = ? "
                                    "AND OPE_CD = '総合'"),
                     {kind});
    QVERIFY(total.next());
    QCOMPARE(total.value(0).toInt(), kRecords);
    bool isNumber = false;
    const double sir = total.value(1).toDouble(&isNumber);
    QVERIFY2(isNumber && sir > 0.7 && sir < 1.3, qPrintable(total.value(1).toString()));
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below is
// required because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(DemoBenchmarkTest)
#include "tst_demo_benchmark.moc"
