/*
 * Runs the surgical infection statistics against a test database and reads the work tables back. A
 * test adds benchmark rows and operations, starts the count for one benchmark kind over April
 * 2025, and compares the resulting lines of T_OPE_ANALYZE_WK2, as short texts or column by column.
 * The order matters: a run counts what is stored when it starts, so an operation added later shows
 * only after another run. The cases cover the measures of a line, totals, operations that appear
 * in more than one line, runs with nothing to count, and repeated runs.
 */
#include "StatisticsFixture.h"
#include "db/Dialect.h"
#include "libs/output_analyze/StatisticsRun.h"
#include "support/RowsDigest.h"

#include <QSqlQuery>
#include <QtTest>

using namespace kovra;
using output_analyze::BenchmarkKind;
using output_analyze::CountingMode;
using Operation = test::StatisticsOperation;
using Benchmark = test::StatisticsBenchmark;

namespace {

// A line of T_OPE_ANALYZE_WK2 as "OPE_CD/USER_NAME/ITEMS n s SUM_SOURCE".
QStringList lines(db::Connection& data, BenchmarkKind kind)
{
    // Missing names and breakdown codes first, on both engines.
    const QString nullsFirst = db::dialect::nullsFirst(data.engine());
    // INDEX is quoted because it is an SQL keyword. The kind is bound to the placeholder, while
    // the null ordering is syntax and has to be spliced in, at both places of %1.
    QSqlQuery query =
        data.exec(QStringLiteral(
                      "SELECT OPE_CD, USER_NAME, ITEMS, SHOREI, \"INDEX\", SUM_SOURCE FROM T_OPE_ANALYZE_WK2 "
                      "WHERE INDEX_KIND = ? ORDER BY SORT1, USER_NAME%1, SORT2, OPE_CD, ITEMS_CD%1")
                      .arg(nullsFirst),
                  {int(kind)});
    // The three texts go in with one arg() call, so a "%2" inside one of them is not taken for the
    // place of the next. A NULL reads as an empty text, hence results such as "APPY// 2 1 0".
    QStringList shown;
    while (query.next())
        shown << QStringLiteral("%1/%2/%3 %4 %5 %6")
                     .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString())
                     .arg(query.value(3).toInt())
                     .arg(query.value(4).toInt())
                     .arg(query.value(5).toString());
    return shown;
}

} // namespace

class StatisticsRunTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void indexModeLineHasItsMeasures();
    void surgeonModeTotalsAddUp();
    void janisBreakdownCountedButNotTotalled();
    void chosenSummaryProcedureSelectsItsMembers();
    void nothingToCount_data();
    void nothingToCount();
    void runReplacesOnlyItsKind();

private:
    void add(const Operation& operation) { m_fixture->add(operation); }
    void add(const Benchmark& benchmark) { m_fixture->add(benchmark); }
    // Counts by index over all procedures unless told otherwise, and sees the database as the
    // add() calls before it left it.
    output_analyze::StatisticsOutcome run(BenchmarkKind kind, CountingMode mode = CountingMode::ByIndex,
                                          const QStringList& procedures = {})
    {
        return output_analyze::runStatistics(m_fixture->data(), m_fixture->april(kind, mode, procedures));
    }

    std::unique_ptr<test::StatisticsFixture> m_fixture;
    // Borrowed from m_fixture, so valid only between init() and cleanup().
    db::Connection* m_data = nullptr;
};

void StatisticsRunTest::init()
{
    // Qt Test calls init() before every test function and every data row, so no test sees
    // another's operations or lines.
    m_fixture = std::make_unique<test::StatisticsFixture>();
    m_data = &m_fixture->data();
}

void StatisticsRunTest::cleanup()
{
    m_data = nullptr;
    m_fixture.reset();
}

// Ten operations of risk index 0, two infected, benchmark rate 5.00: E = 0.5, r₀ = 20, SIR = 4.
void StatisticsRunTest::indexModeLineHasItsMeasures()
{
    add(Benchmark{});
    for (int i = 0; i < 10; ++i)
        add(Operation{.infected = i < 2});
    add(Operation{.minutes = 90, .wound = QStringLiteral("3")}); // 1 + 1 points: risk index 2
    add(Operation{.date = QDate(2025, 5, 1)});                   // outside the period

    const output_analyze::StatisticsOutcome outcome = run(BenchmarkKind::Orven);
    // Ten operations of risk index 0 and one of index 2; the May one is not counted. The two lines
    // are APPY and the total.
    QCOMPARE(outcome.operations, 11);
    QCOMPARE(outcome.lines, 2);
    // T_OPE_ANALYZE_WK has one row per counted operation, eleven here, with its risk index.
    QCOMPARE(test::rowsOf(*m_data, QStringLiteral("SELECT R_INDEX FROM T_OPE_ANALYZE_WK ORDER BY R_INDEX"))
                 .join(u','),
             QStringLiteral("0,0,0,0,0,0,0,0,0,0,2"));
    // The limits are only compared with the SIR of 4, inside SQL; their exact figures are tested
    // in tst_sir_interval.cpp.
    QSqlQuery line = m_data->exec(QStringLiteral("SELECT SHOREI0, INDEX0, KANSEN0, SUM_PRED_CNT, SIR, "
                                                 "SHOREI2, START_DATE, SIR_LOWER < 4, SIR_UPPER > 4, "
                                                 "SIR_NOTE FROM T_OPE_ANALYZE_WK2 WHERE OPE_CD = 'APPY'"));
    QVERIFY(line.next());
    QCOMPARE(line.value(0).toInt(), 10);
    QCOMPARE(line.value(1).toInt(), 2);
    QCOMPARE(line.value(2).toDouble(), 20.0);
    // Still 10 × 5 %: the operation of risk index 2 adds nothing to the expected number with this
    // benchmark.
    QCOMPARE(line.value(3).toDouble(), 0.5);
    QCOMPARE(line.value(4).toDouble(), 4.0);
    QCOMPARE(line.value(5).toInt(), 1);
    QCOMPARE(line.value(6).toString(), QStringLiteral("2025/04/01"));
    QVERIFY(line.value(7).toBool());
    QVERIFY(line.value(8).toBool());
    QCOMPARE(line.value(9).toString(), QStringLiteral("E<1"));
}

// Two surgeons on one procedure: a line each, a "計" line each, and "総合" over both.
void StatisticsRunTest::surgeonModeTotalsAddUp()
{
    add(Benchmark{});
    add(Benchmark{.opeCd = QStringLiteral("CHOL")});
    for (int i = 0; i < 3; ++i)
        add(Operation{.infected = i == 0});
    for (int i = 0; i < 2; ++i)
        add(Operation{.doctor = QStringLiteral("D0002"), .infected = i == 0});
    add(Operation{.opeCd = QStringLiteral("CHOL")});

    run(BenchmarkKind::Orven, CountingMode::BySurgeon);
    // Each "計" line sums the lines of its surgeon, 3 + 1 = 4 operations for the first. "総合" sums
    // the surgeons: 4 + 2 = 6 operations, 1 + 1 = 2 infections.
    QCOMPARE(lines(*m_data, BenchmarkKind::Orven),
             QStringList({QStringLiteral("APPY/外科 一郎/ 3 1 0"), QStringLiteral("CHOL/外科 一郎/ 1 0 0"),
                          QStringLiteral("計/外科 一郎/－ 4 1 0"), QStringLiteral("APPY/外科 二郎/ 2 1 0"),
                          QStringLiteral("計/外科 二郎/－ 2 1 0"), QStringLiteral("総合/総合/－ 6 2 0")}));
}

// A JANIS breakdown row counts only its operations and stays out of the total.
void StatisticsRunTest::janisBreakdownCountedButNotTotalled()
{
    add(Benchmark{.kind = BenchmarkKind::Janis, .opeCd = QStringLiteral("COLO")});
    add(Benchmark{
        .kind = BenchmarkKind::Janis, .opeCd = QStringLiteral("COLO"), .detail = QStringLiteral("1")});
    for (int i = 0; i < 3; ++i)
        add(Operation{.opeCd = QStringLiteral("COLO"), .endoscope = QStringLiteral("1"), .infected = i == 0});
    // These two have no endoscope code "1", so they count in the base row but not in the
    // breakdown.
    for (int i = 0; i < 2; ++i)
        add(Operation{.opeCd = QStringLiteral("COLO")});

    run(BenchmarkKind::Janis);
    // SUM_SOURCE 1 marks the line that stays out of the total: adding it would give 5 + 3 = 8
    // operations instead of 5.
    QCOMPARE(lines(*m_data, BenchmarkKind::Janis),
             QStringList({QStringLiteral("COLO//－ 5 1 0"), QStringLiteral("COLO//内視鏡あり 3 1 1"),
                          QStringLiteral("総合/総合/－ 5 1 0")}));
}

// Choosing a summary procedure selects the operations of its members; their own line enters the
// total, the summary procedure's line (the same operations again) does not.
void StatisticsRunTest::chosenSummaryProcedureSelectsItsMembers()
{
    add(Benchmark{.opeCd = QStringLiteral("COLO")});
    // sumOpeCd is what makes COLO-A a member of COLO.
    add(Benchmark{.opeCd = QStringLiteral("COLO-A"), .sumOpeCd = QStringLiteral("COLO")});
    add(Benchmark{.opeCd = QStringLiteral("HER")});
    add(Operation{.opeCd = QStringLiteral("COLO-A"), .infected = true});
    add(Operation{.opeCd = QStringLiteral("COLO-A")});
    // No member of COLO, so it must be missing from both the lines and the total.
    add(Operation{.opeCd = QStringLiteral("HER")});

    run(BenchmarkKind::Orven, CountingMode::ByIndex, {QStringLiteral("COLO")});
    // No operation carries the code COLO itself: its 2 and 1 are those of COLO-A, which is why
    // only one of the two lines may enter the total.
    QCOMPARE(lines(*m_data, BenchmarkKind::Orven),
             QStringList({QStringLiteral("COLO// 2 1 1"), QStringLiteral("COLO-A// 2 1 0"),
                          QStringLiteral("総合/総合/－ 2 1 0")}));
}

void StatisticsRunTest::nothingToCount_data()
{
    QTest::addColumn<bool>("benchmarkLoaded");
    QTest::addColumn<QDate>("operationDate");
    QTest::addColumn<int>("operations");

    QTest::newRow("no operation in the period") << true << QDate(2025, 6, 1) << 0;
    // The operation is found and counted, but without figures to compare with it yields no line.
    QTest::newRow("no benchmark figures") << false << QDate(2025, 4, 1) << 1;
}

// No line and no total line; the outcome says why.
void StatisticsRunTest::nothingToCount()
{
    QFETCH(bool, benchmarkLoaded);
    QFETCH(QDate, operationDate);
    QFETCH(int, operations);
    if (benchmarkLoaded)
        add(Benchmark{});
    add(Operation{.date = operationDate});

    const output_analyze::StatisticsOutcome outcome = run(BenchmarkKind::Orven);
    QCOMPARE(outcome.operations, operations);
    QCOMPARE(outcome.lines, 0);
    // Tells the two cases apart: 1 row means that operations were lacking, 0 that the benchmark
    // was.
    QCOMPARE(outcome.benchmarkRows, benchmarkLoaded ? 1 : 0);
    QVERIFY(lines(*m_data, BenchmarkKind::Orven).isEmpty());
}

void StatisticsRunTest::runReplacesOnlyItsKind()
{
    add(Benchmark{});
    add(Benchmark{.kind = BenchmarkKind::Nhsn});
    add(Operation{});
    run(BenchmarkKind::Orven);
    run(BenchmarkKind::Nhsn);
    // Added after both runs, so only the Orven run that follows can pick it up.
    add(Operation{.infected = true});
    run(BenchmarkKind::Orven);

    QCOMPARE(lines(*m_data, BenchmarkKind::Orven),
             QStringList({QStringLiteral("APPY// 2 1 0"), QStringLiteral("総合/総合/－ 2 1 0")}));
    QCOMPARE(lines(*m_data, BenchmarkKind::Nhsn),
             QStringList({QStringLiteral("APPY// 1 0 0"), QStringLiteral("総合/総合/－ 1 0 0")}));
    // Two operations from the second Orven run and one from the Nhsn run. Keeping the rows of the
    // first Orven run would leave 4, clearing every kind would leave 2.
    QCOMPARE(m_data->scalar(QStringLiteral("SELECT count(*) FROM T_OPE_ANALYZE_WK")).toInt(), 3);
}

QTEST_GUILESS_MAIN(StatisticsRunTest)
#include "tst_statistics_run.moc"
