/*
 * Writes statistics workbooks from the real templates and reads the finished files back cell by
 * cell. A test fills a fresh database, runs the statistics, which leaves its lines in the work
 * tables, and then has the workbook written from those tables under the same conditions; the
 * writer shows only what the last run left, so the run has to come first. The table starts in row
 * 4 under the template's headings, and the footnotes follow one empty row below it. Further tests
 * cover file names, a missing template and LibreOffice as a second reader.
 */
#include "StatisticsFixture.h"
#include "WorkbookDump.h"
#include "db/IndexLoads.h"
#include "libs/output_analyze/StatisticsRun.h"
#include "libs/output_analyze/StatisticsWorkbook.h"
#include "spreadsheet/Error.h"

#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace kovra;
using output_analyze::BenchmarkKind;
using output_analyze::CountingMode;
using Operation = test::StatisticsOperation;
using Benchmark = test::StatisticsBenchmark;
using spreadsheet::test::WorkbookDump;

// QTest keeps data columns as metatypes; this lets CountingMode be one.
Q_DECLARE_METATYPE(CountingMode)

namespace {
// A fixed time instead of the current one: it sets both the sheet name, 20250507, and the stamp in
// the file name, 202505070830.
const QDateTime kRunTime(QDate(2025, 5, 7), QTime(8, 30));
const QString kSheet = QStringLiteral("20250507");
const QString kShade = QStringLiteral("FFF8F8F8");
} // namespace

class StatisticsWorkbookTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fileNames_data();
    void fileNames();
    void surgeonModeShadesSubtotalsAndTotal();
    void janisBaseLineBeforeItsBreakdowns();
    void runWithoutLinesWritesOnlyTheLabel();
    void benchmarkSourceUnderTheTable_data();
    void benchmarkSourceUnderTheTable();
    void benchmarkSourceOfAnEmptyMaster();
    void narrowingConditionsUnderTheSource_data();
    void narrowingConditionsUnderTheSource();
    void missingTemplateWritesNothing();
    void libreOfficeReadsTheWorkbook();

private:
    // Runs the statistics for April 2025 without narrowing conditions, writes the workbook into
    // m_out and returns what can be read from it.
    WorkbookDump write(BenchmarkKind kind, CountingMode mode);

    std::unique_ptr<test::StatisticsFixture> m_fixture;
    // New for each test and deleted with its contents in cleanup(), so a workbook left by one test
    // cannot satisfy another.
    std::unique_ptr<QTemporaryDir> m_out;
};

void StatisticsWorkbookTest::init()
{
    m_fixture = std::make_unique<test::StatisticsFixture>();
    m_out = std::make_unique<QTemporaryDir>();
}

void StatisticsWorkbookTest::cleanup()
{
    m_out.reset();
    m_fixture.reset();
}

WorkbookDump StatisticsWorkbookTest::write(BenchmarkKind kind, CountingMode mode)
{
    const output_analyze::StatisticsConditions conditions = m_fixture->april(kind, mode);
    // Fills the work tables that writeStatisticsWorkbook() reads; the same conditions go to both
    // calls, so the label and the footnotes describe this run.
    output_analyze::runStatistics(m_fixture->data(), conditions);
    const QString target = m_out->filePath(output_analyze::defaultFileName(kind, kRunTime));
    output_analyze::writeStatisticsWorkbook(m_fixture->data(), conditions,
                                            QStringLiteral(STATISTICS_TEMPLATES) + u'/' +
                                                output_analyze::templateFileName(kind, mode),
                                            target, kRunTime);
    return WorkbookDump(target);
}

void StatisticsWorkbookTest::fileNames_data()
{
    QTest::addColumn<BenchmarkKind>("kind");
    QTest::addColumn<CountingMode>("mode");
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QString>("defaultName");

    QTest::newRow("ORVEN by index") << BenchmarkKind::Orven << CountingMode::ByIndex << "toukei_ORVEN.xlsx"
                                    << "toukei_ORVEN_202505070830.xlsx";
    // The mode changes only the template, by its "_d"; the default name of the output is the same
    // for both modes.
    QTest::newRow("NHSN by surgeon") << BenchmarkKind::Nhsn << CountingMode::BySurgeon << "toukei_NHSN_d.xlsx"
                                     << "toukei_NHSN_202505070830.xlsx";
    QTest::newRow("JANIS by surgeon")
        << BenchmarkKind::Janis << CountingMode::BySurgeon << "toukei_JANIS_d.xlsx"
        << "toukei_JANIS_202505070830.xlsx";
}

void StatisticsWorkbookTest::fileNames()
{
    QFETCH(BenchmarkKind, kind);
    QFETCH(CountingMode, mode);
    QFETCH(QString, templateName);
    QFETCH(QString, defaultName);
    QCOMPARE(output_analyze::templateFileName(kind, mode), templateName);
    QCOMPARE(output_analyze::defaultFileName(kind, kRunTime), defaultName);
}

// Each surgeon's "計" line loses its name and is shaded from B; "総合" is shaded from A. The body
// has borders and its row height; the interval columns follow the layout (U is ORVEN's last).
void StatisticsWorkbookTest::surgeonModeShadesSubtotalsAndTotal()
{
    m_fixture->add(Benchmark{});
    for (int i = 0; i < 10; ++i)
        m_fixture->add(Operation{.infected = i < 2});
    // A single operation, not infected, gives the second surgeon a line and a subtotal of their
    // own.
    m_fixture->add(Operation{.doctor = QStringLiteral("D0002")});

    const WorkbookDump book = write(BenchmarkKind::Orven, CountingMode::BySurgeon);
    QVERIFY2(book.problems().isEmpty(), qPrintable(book.problems().join(u'\n')));
    QCOMPARE(book.sheetNames(), QStringList{kSheet});
    // U is the last column of ORVEN's layout in surgeon mode, the cell above which the template
    // leaves room for the period.
    QCOMPARE(book.value(kSheet, QStringLiteral("U1")).toString(),
             QStringLiteral("対象日：2025/04/01～2025/04/30"));
    // Rows 4 to 8: line and subtotal of the first surgeon, line and subtotal of the second, then
    // the total. The empty texts are the two "計" rows.
    const QStringList columnA{QStringLiteral("外科 一郎"), QString(), QStringLiteral("外科 二郎"), QString(),
                              QStringLiteral("総合")};
    for (int i = 0; i < columnA.size(); ++i)
        QCOMPARE(book.value(kSheet, QStringLiteral("A%1").arg(4 + i)).toString(), columnA.at(i));
    QCOMPARE(book.value(kSheet, QStringLiteral("B5")).toString(), QStringLiteral("計"));
    QCOMPARE(book.value(kSheet, QStringLiteral("F4")).toDouble(), 4.0); // SIR = 2 / (10 × 5 %)
    QCOMPARE(book.value(kSheet, QStringLiteral("Y4")).toString(), QStringLiteral("E<1"));
    // V to Y are the interval columns: lower limit, upper limit, p-value and note. The lower limit
    // has to lie below the SIR of 4 in F4.
    QVERIFY(book.value(kSheet, QStringLiteral("V4")).toDouble() < 4.0);

    // The shading of a subtotal starts in B, so A5 has no fill although B5 has one. In row 8, the
    // total, it starts in A.
    QVERIFY(book.cell(kSheet, QStringLiteral("A5")).value(QLatin1String("fillColour")).toString().isEmpty());
    QCOMPARE(book.cell(kSheet, QStringLiteral("B5")).value(QLatin1String("fillColour")).toString(), kShade);
    QCOMPARE(book.cell(kSheet, QStringLiteral("A8")).value(QLatin1String("fillColour")).toString(), kShade);
    QVERIFY(book.cell(kSheet, QStringLiteral("A4")).value(QLatin1String("fillColour")).toString().isEmpty());
    QCOMPARE(book.cell(kSheet, QStringLiteral("A4")).value(QLatin1String("left")).toString(),
             QStringLiteral("thin"));
    const QJsonObject heights = book.sheet(kSheet).value(QLatin1String("rowHeights")).toObject();
    // Row 8 is the last line of the table, so the height is seen to reach the total as well.
    QCOMPARE(heights.value(QLatin1String("8")).toDouble(), 24.73);
}

// "－" base line first, then the breakdowns in the order of their codes.
void StatisticsWorkbookTest::janisBaseLineBeforeItsBreakdowns()
{
    m_fixture->add(Benchmark{.kind = BenchmarkKind::Janis, .opeCd = QStringLiteral("COLO")});
    m_fixture->add(Benchmark{
        .kind = BenchmarkKind::Janis, .opeCd = QStringLiteral("COLO"), .detail = QStringLiteral("1")});
    // Added after code "1" on purpose of the check below: rows shown in the order of insertion
    // would put "内視鏡あり" first.
    m_fixture->add(Benchmark{
        .kind = BenchmarkKind::Janis, .opeCd = QStringLiteral("COLO"), .detail = QStringLiteral("0")});
    m_fixture->add(Operation{.opeCd = QStringLiteral("COLO"), .endoscope = QStringLiteral("1")});
    m_fixture->add(Operation{.opeCd = QStringLiteral("COLO")});

    const WorkbookDump book = write(BenchmarkKind::Janis, CountingMode::ByIndex);
    QStringList columnB;
    for (int row = 4; row <= 7; ++row)
        columnB << book.value(kSheet, QStringLiteral("B%1").arg(row)).toString();
    // Row 4 is the base line, rows 5 and 6 are codes 0 and 1, and the "－" in row 7 belongs to the
    // total.
    QCOMPARE(columnB, QStringList({QStringLiteral("－"), QStringLiteral("内視鏡なし"),
                                   QStringLiteral("内視鏡あり"), QStringLiteral("－")}));
    // R ends JANIS's layout in index mode, with its two leading columns, procedure and breakdown.
    QCOMPARE(book.value(kSheet, QStringLiteral("R1")).toString(),
             QStringLiteral("対象日：2025/04/01～2025/04/30"));
}

// Only the sheet name and the period label; no borders, no row heights.
void StatisticsWorkbookTest::runWithoutLinesWritesOnlyTheLabel()
{
    // Figures are there but no operation, so the run yields no line.
    m_fixture->add(Benchmark{.kind = BenchmarkKind::Nhsn});
    const WorkbookDump book = write(BenchmarkKind::Nhsn, CountingMode::BySurgeon);
    QCOMPARE(book.sheetNames(), QStringList{kSheet});
    QCOMPARE(book.value(kSheet, QStringLiteral("R1")).toString(),
             QStringLiteral("対象日：2025/04/01～2025/04/30"));
    // Row 4 is where the first line would stand. An invalid value means that the cell was not
    // written at all, not even with an empty text.
    QVERIFY(!book.value(kSheet, QStringLiteral("A4")).isValid());
    QVERIFY(book.cell(kSheet, QStringLiteral("A4")).value(QLatin1String("left")).toString().isEmpty());
    // A key missing from a JSON object reads as undefined: no height was set for row 4.
    QVERIFY(book.sheet(kSheet)
                .value(QLatin1String("rowHeights"))
                .toObject()
                .value(QLatin1String("4"))
                .isUndefined());
}

void StatisticsWorkbookTest::benchmarkSourceUnderTheTable_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("footnote");

    QTest::newRow("loaded with a version") << true << "第3版"
                                           << "指標（ORVEN）：試験用の表　版：第3版　取込日：2025/04/20";
    // Without a version the whole "版：" part goes, not only its value.
    QTest::newRow("loaded without one") << true << ""
                                        << "指標（ORVEN）：試験用の表　取込日：2025/04/20";
    // The benchmark row exists but no load was recorded for it, which differs from a master
    // without rows, tested in benchmarkSourceOfAnEmptyMaster().
    QTest::newRow("never loaded") << false << ""
                                  << "指標（ORVEN）：出典の記録なし（取込によらず登録された指標値です）";
}

// Without any row of the kind the footnote says so instead of naming a source.
void StatisticsWorkbookTest::benchmarkSourceOfAnEmptyMaster()
{
    // Neither benchmark nor operation was added. The table ends with the headings in row 3, row 4
    // stays empty, and the source stands in A5.
    const WorkbookDump book = write(BenchmarkKind::Janis, CountingMode::ByIndex);
    QCOMPARE(book.value(kSheet, QStringLiteral("A5")).toString(),
             QStringLiteral("指標（JANIS）：指標マスタにデータがありません"));
}

// Whose figures the line compares against stands one row under the table.
void StatisticsWorkbookTest::benchmarkSourceUnderTheTable()
{
    QFETCH(bool, loaded);
    QFETCH(QString, version);
    QFETCH(QString, footnote);
    m_fixture->add(Benchmark{});
    m_fixture->add(Operation{.infected = true});
    // Recorded at 10:00 on 20 April; the footnote shows the date without the time.
    if (loaded)
        db::index_loads::record(m_fixture->data(), {0, QStringLiteral("試験用の表"), version,
                                                    QDateTime(QDate(2025, 4, 20), QTime(10, 0)), 1});
    const WorkbookDump book = write(BenchmarkKind::Orven, CountingMode::ByIndex);
    // One operation gives the APPY line in row 4 and the total in row 5. Row 6 stays empty and the
    // source follows in row 7.
    QCOMPARE(book.value(kSheet, QStringLiteral("A5")).toString(), QStringLiteral("総合"));
    QVERIFY(!book.value(kSheet, QStringLiteral("A6")).isValid());
    QCOMPARE(book.value(kSheet, QStringLiteral("A7")).toString(), footnote);
}

void StatisticsWorkbookTest::narrowingConditionsUnderTheSource_data()
{
    QTest::addColumn<CountingMode>("mode");
    QTest::addColumn<QStringList>("surgeons");
    QTest::addColumn<QStringList>("wards");
    QTest::addColumn<QStringList>("procedures");
    QTest::addColumn<QStringList>("footnotes"); // under the source line

    // All three conditions are named even when none is set, each then with "指定なし".
    QTest::newRow("whole hospital") << CountingMode::ByIndex << QStringList() << QStringList()
                                    << QStringList()
                                    << QStringList{QStringLiteral("絞込み条件　執刀医：指定なし"),
                                                   QStringLiteral("絞込み条件　病棟：指定なし"),
                                                   QStringLiteral("絞込み条件　手術手技：指定なし")};
    // Several choices are joined by a comma without a space, in the order given.
    QTest::newRow("one surgeon, two procedures")
        << CountingMode::BySurgeon << QStringList{QStringLiteral("外科 一郎")} << QStringList()
        << QStringList{QStringLiteral("APPY"), QStringLiteral("COLO")}
        << QStringList{QStringLiteral("絞込み条件　執刀医：外科 一郎"),
                       QStringLiteral("絞込み条件　病棟：指定なし"),
                       QStringLiteral("絞込み条件　手術手技：APPY,COLO")};
    QTest::newRow("two wards") << CountingMode::ByIndex << QStringList()
                               << QStringList{QStringLiteral("東病棟"), QStringLiteral("西病棟")}
                               << QStringList()
                               << QStringList{QStringLiteral("絞込み条件　執刀医：指定なし"),
                                              QStringLiteral("絞込み条件　病棟：東病棟,西病棟"),
                                              QStringLiteral("絞込み条件　手術手技：指定なし")};
}

// A run for one surgeon, ward or procedure says so under the table: it can't be taken for the whole
// hospital's.
void StatisticsWorkbookTest::narrowingConditionsUnderTheSource()
{
    QFETCH(CountingMode, mode);
    QFETCH(QStringList, surgeons);
    QFETCH(QStringList, wards);
    QFETCH(QStringList, procedures);
    QFETCH(QStringList, footnotes);
    output_analyze::StatisticsConditions conditions = m_fixture->april(BenchmarkKind::Orven, mode);
    // write() takes only a kind and a mode, so this test sets the three lists itself and repeats
    // the steps of the run and the writing.
    conditions.surgeons = surgeons;
    conditions.wards = wards;
    conditions.procedures = procedures;
    output_analyze::runStatistics(m_fixture->data(), conditions);
    const QString target = m_out->filePath(QStringLiteral("out.xlsx"));
    output_analyze::writeStatisticsWorkbook(m_fixture->data(), conditions,
                                            QStringLiteral(STATISTICS_TEMPLATES) + u'/' +
                                                output_analyze::templateFileName(BenchmarkKind::Orven, mode),
                                            target, kRunTime);
    const WorkbookDump book(target);
    // No line: the source in row 5, the conditions below it.
    QCOMPARE(book.value(kSheet, QStringLiteral("A5")).toString(),
             QStringLiteral("指標（ORVEN）：指標マスタにデータがありません"));
    QStringList written;
    // Always three rows, in the order surgeon, ward, procedure, straight below the source without
    // a gap.
    for (int row = 6; row <= 8; ++row)
        written << book.value(kSheet, QStringLiteral("A%1").arg(row)).toString();
    QCOMPARE(written, footnotes);
    // Nothing may follow the conditions, so a footnote too many fails here.
    QVERIFY(!book.value(kSheet, QStringLiteral("A9")).isValid());
}

void StatisticsWorkbookTest::missingTemplateWritesNothing()
{
    // No run is needed first: the template is missing, and the writer has to fail on that whatever
    // the work tables hold.
    const output_analyze::StatisticsConditions conditions = m_fixture->april(BenchmarkKind::Orven);
    const QString target = m_out->filePath(QStringLiteral("out.xlsx"));
    QVERIFY_THROWS_EXCEPTION(
        spreadsheet::Error,
        output_analyze::writeStatisticsWorkbook(
            m_fixture->data(), conditions, m_out->filePath(QStringLiteral("none.xlsx")), target, kRunTime));
    // The failure must not leave an empty or partial file under the target name.
    QVERIFY(!QFile::exists(target));
}

// An office program of its own opens the workbook: LibreOffice turns it into CSV with the lines.
void StatisticsWorkbookTest::libreOfficeReadsTheWorkbook()
{
    // Searches PATH. LibreOffice is optional for building and testing, so without it the test is
    // skipped, not failed.
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        QSKIP("LibreOffice is not installed");
    m_fixture->add(Benchmark{});
    m_fixture->add(Operation{.infected = true});
    // Only the file is wanted here, not the returned dump; its path is built again below from the
    // same kind and run time.
    write(BenchmarkKind::Orven, CountingMode::ByIndex);
    const QString workbook = m_out->filePath(output_analyze::defaultFileName(BenchmarkKind::Orven, kRunTime));
    QProcess convert;
    convert.start(office, {QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           // comma-separated, double quotes, UTF-8
                           QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                           QStringLiteral("--outdir"), m_out->path(), workbook});
    // Starting an office program can take long, hence the two minutes; a conversion still running
    // after that fails the test.
    QVERIFY(convert.waitForFinished(120000));
    // LibreOffice keeps the base name and changes the extension, and --outdir puts the CSV beside
    // the workbook.
    QFile csv(QString(workbook).replace(QStringLiteral(".xlsx"), QStringLiteral(".csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    // Procedure, 1 infection, 1 operation, rate 100 %. The match ends at 100, so it does not
    // depend on how many decimals the CSV shows.
    QVERIFY2(text.contains(QStringLiteral("APPY,1,1,100")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("総合")), qPrintable(text));
}

QTEST_GUILESS_MAIN(StatisticsWorkbookTest)
#include "tst_statistics_workbook.moc"
