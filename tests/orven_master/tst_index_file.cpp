/*
 * Drives the benchmark loader on small CSV files and compares the outcome, the M_INDEX rows and
 * the load record with what is expected. init gives a test a new program folder holding three
 * rows; the test writes index.csv with writeFile, runs it through load or BenchmarkLoadJob, and
 * reads the table back. Refusal tests take the rows beforehand and want them unchanged, with no
 * load recorded. Between tests only m_dir lives on, and its one file is overwritten.
 */
#include "db/IndexLoads.h"
#include "libs/orven_master/BenchmarkLoadJob.h"
#include "libs/orven_master/IndexFile.h"
#include "libs/orven_master/OrvenStore.h"
#include "support/ProgramFolderFixture.h"
#include "support/RowsDigest.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kovra;
using orven_master::kOrvenIndexKind;

namespace {

// The INDEX_KIND of the row that an ORVEN load must leave alone. init and the queries write the
// kinds as literal 0 and 2, which must agree with kOrvenIndexKind and this constant.
constexpr int kJanis = 2;
// Eleven names for the eleven fields of a data line. The refusal messages count fields from 1 in
// this order, so INDEX0 is field 5.
const QString kHeading =
    QStringLiteral("OPE_CD,OPE_TIME,SIR_FLG,INDEX-1,INDEX0,INDEX1,INDEX2,INDEX3,SUM_OPE_CD,"
                   "ENDOSCOPE_FLG,ENDOSCOPE_INDEX");
const QDateTime kLoadedAt(QDate(2025, 6, 1), QTime(9, 15));

// Every column of the rows, in key order: what a load must leave.
const QString kAllRows = QStringLiteral(
    "SELECT INDEX_KIND, OPE_CD, INDEX_DETAIL, OPE_TIME, SIR_FLG, \"INDEX-1\", INDEX0, INDEX1, INDEX2, "
    "INDEX3, SUM_OPE_CD, ENDOSCOPE_FLG, ENDOSCOPE_INDEX FROM M_INDEX "
    "ORDER BY INDEX_KIND, OPE_CD, INDEX_DETAIL");

} // namespace

// The load behind "指標一括取込" and `kovra-admin load-benchmark`, on small files whose figures are
// made up for the test.
class IndexFileTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init before each test function and again before each data row, so no row sees
    // what an earlier one loaded.
    void init();
    void cleanup();
    void fileWithoutDataLinesIsRefused_data();
    void fileWithoutDataLinesIsRefused();
    void fileReplacesEveryRowOfTheKind();
    void yesNoFields_data();
    void yesNoFields();
    void refusedLineKeepsTheOldRows_data();
    void refusedLineKeepsTheOldRows();
    void unknownProceduresAreLoadedAndNamed();
    void orvenFileReadsBackInTheList();

private:
    QString writeFile(const QStringList& lines);
    QStringList rows();
    common::JobOutcome load(const QString& file, int kind = kOrvenIndexKind);

    std::unique_ptr<test::ProgramFolderFixture> m_fixture;
    std::unique_ptr<db::Connection> m_data;
    QTemporaryDir m_dir;
};

void IndexFileTest::init()
{
    m_fixture = std::make_unique<test::ProgramFolderFixture>();
    m_data = m_fixture->data();
    // The old table: a base row and a breakdown row of ORVEN, and a JANIS row that no ORVEN load touches.
    m_data->exec(
        QStringLiteral("INSERT INTO M_INDEX (INDEX_KIND, OPE_CD, INDEX_DETAIL, OPE_TIME, INDEX0) VALUES "
                       "(0, 'APPY', '99', 50, 1.5), (0, 'APPY', '1', 50, 0.5), (2, 'CHOL', '99', 70, 2.5)"));
}

void IndexFileTest::cleanup()
{
    // The connection goes before the fixture that supplied it, the same order in which the members
    // would be destroyed.
    m_data.reset();
    m_fixture.reset();
}

// Lines end in CRLF, the last one too, but an empty list gives a file of 0 bytes, which the loader
// refuses with its own message. toLatin1 cannot carry Japanese text, so the lines must keep to
// Latin-1.
QString IndexFileTest::writeFile(const QStringList& lines)
{
    const QString path = m_dir.filePath(QStringLiteral("index.csv"));
    QFile file(path);
    // qFatal, because QVERIFY returns without a value, which does not fit a function that has to
    // return a path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the index file");
    if (!lines.isEmpty())
        file.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    return path;
}

QStringList IndexFileTest::rows()
{
    return test::rowsOf(*m_data, kAllRows);
}

common::JobOutcome IndexFileTest::load(const QString& file, int kind)
{
    return orven_master::loadIndexFile(
        *m_data, {kind, file, QStringLiteral("試験用の表"), QStringLiteral("v1"), kLoadedAt});
}

// Refused as the data import refuses such files, before anything is written: a file with only its
// heading line would replace the whole benchmark by nothing.
void IndexFileTest::fileWithoutDataLinesIsRefused_data()
{
    QTest::addColumn<QStringList>("lines"); // none: a file of 0 bytes
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    const QString line = QStringLiteral("CHOL,60,1,,1,2,3,4,,0,");
    // The data line is valid, so only the heading can be the cause: section keeps fields 0 to 9,
    // ten of the eleven names, and the next row adds a twelfth.
    QTest::newRow("10 fields") << QStringList{kHeading.section(u',', 0, 9), line} << "エラー"
                               << "形式が異なります。";
    QTest::newRow("12 fields") << QStringList{kHeading + QStringLiteral(",EXTRA"), line} << "エラー"
                               << "形式が異なります。";
    QTest::newRow("0 bytes") << QStringList() << "エラー"
                             << "形式が異なります。\nファイルが空です (0 バイト)。";
    QTest::newRow("heading only") << QStringList{kHeading} << "取込対象"
                                  << "取込み対象の件数が０件です。";
    QTest::newRow("heading and blank lines") << QStringList{kHeading, QString(), QString()} << "取込対象"
                                             << "取込み対象の件数が０件です。";
}

// Goes through BenchmarkLoadJob instead of load, so the refusal is checked as the job reports it.
// The title tells a wrong format (エラー) from a file with nothing to import (取込対象).
void IndexFileTest::fileWithoutDataLinesIsRefused()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, title);
    QFETCH(QString, message);
    const QStringList before = rows();
    common::JobContext context{*m_data, std::nullopt, kLoadedAt};
    const common::JobOutcome outcome =
        orven_master::BenchmarkLoadJob(
            {kOrvenIndexKind, writeFile(lines), QStringLiteral("試験用の表"), QStringLiteral("v1"), {}})
            .run(context);
    QCOMPARE(outcome.status, common::JobOutcome::Status::Refused);
    QCOMPARE(outcome.refusalTitle, title);
    QCOMPARE(outcome.refusal, message);
    QCOMPARE(rows(), before);
    QVERIFY(!db::index_loads::latest(*m_data, kOrvenIndexKind));
}

// The kind's rows are exactly the file's lines as base rows; its breakdown rows are gone, other kinds
// stay. A short line has the rest null, and the usual missing-value markers read as null. The load is
// recorded with its source.
void IndexFileTest::fileReplacesEveryRowOfTheKind()
{
    // The blank line after COLO is skipped, so three rows are counted. In the COLO line NA, NULL
    // and the empty SUM_OPE_CD become null and TRUE becomes 1. The quotes around BILI-L are
    // removed. CHOL,60 ends after two fields: its rates are null, but its two flags are 0.
    const auto outcome =
        load(writeFile({kHeading, QStringLiteral("COLO,180,1,NA,2.25,4,6.5,NULL,,TRUE,0"), QString(),
                        QStringLiteral("\"BILI-L\",300,0,1.5,3,5,7,9,BILI,0,"), QStringLiteral("CHOL,60")}));
    QVERIFY(outcome.done());
    QCOMPARE(outcome.count, 3);
    QVERIFY(outcome.warnings.isEmpty());
    // Neither APPY row is left although the file does not name APPY: a load replaces the kind as a
    // whole and does not merge by procedure. The last row is the one of kind 2 from init.
    QCOMPARE(rows(), (QStringList{QStringLiteral("0|BILI-L|99|300|0|1.5|3|5|7|9|BILI|0|NULL"),
                                  QStringLiteral("0|CHOL|99|60|0|NULL|NULL|NULL|NULL|NULL|NULL|0|NULL"),
                                  QStringLiteral("0|COLO|99|180|1|NULL|2.25|4|6.5|NULL|NULL|1|0"),
                                  QStringLiteral("2|CHOL|99|70|0|NULL|2.5|NULL|NULL|NULL|NULL|0|NULL")}));
    const auto recorded = db::index_loads::latest(*m_data, kOrvenIndexKind);
    QVERIFY(recorded);
    QCOMPARE(recorded->source, QStringLiteral("試験用の表"));
    QCOMPARE(recorded->version, QStringLiteral("v1"));
    QCOMPARE(recorded->loadedAt, kLoadedAt);
    QCOMPARE(recorded->rows, 3);
    QVERIFY(!db::index_loads::latest(*m_data, kJanis));
}

// Only the exact texts TRUE and 1 give 1 here. Lower-case true and Yes are not refused but stored
// as 0.
void IndexFileTest::yesNoFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("stored");
    QTest::newRow("TRUE") << "TRUE" << 1;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("true") << "true" << 0;
    QTest::newRow("Yes") << "Yes" << 0;
    QTest::newRow("empty") << "" << 0;
}

void IndexFileTest::yesNoFields()
{
    QFETCH(QString, field);
    QFETCH(int, stored);
    // arg replaces both %1 at once, so one value fills SIR_FLG and ENDOSCOPE_FLG. The load leaves
    // a single ORVEN row, CHOL, so the queries need not name the procedure.
    load(writeFile({kHeading, QStringLiteral("CHOL,60,%1,,1,2,3,4,,%1,").arg(field)}));
    QCOMPARE(m_data->scalar(QStringLiteral("SELECT ENDOSCOPE_FLG FROM M_INDEX WHERE INDEX_KIND = 0")).toInt(),
             stored);
    QCOMPARE(m_data->scalar(QStringLiteral("SELECT SIR_FLG FROM M_INDEX WHERE INDEX_KIND = 0")).toInt(),
             stored);
}

void IndexFileTest::refusedLineKeepsTheOldRows_data()
{
    QTest::addColumn<QString>("line"); // the second data line
    QTest::addColumn<QString>("message");

    // Twelve fields are refused, whereas a line with too few is filled up.
    QTest::newRow("more fields") << "CHOL,60,1,,1,2,3,4,,0,,9"
                                 << "データ 2 行目: 項目の数が 11 ではなく 12 です。";
    QTest::newRow("rate not a number")
        << "CHOL,60,1,,abc,2,3,4,,0,"
        << "データ 2 行目の 5 項目目（INDEX0）: 数値でない値「abc」は登録できません。";
    QTest::newRow("T-time not whole minutes")
        << "CHOL,60.5,1,,1,2,3,4,,0,"
        << "データ 2 行目の 2 項目目（OPE_TIME）: 分の整数でない値「60.5」は登録できません。";
    // A negative or non-finite rate would make every SIR computed from it nonsense, or fail the statistics.
    QTest::newRow("negative rate")
        << "CHOL,60,1,,-50,2,3,4,,0,"
        << "データ 2 行目の 5 項目目（INDEX0）: 0 以上 100 以下でない率「-50」は登録できません。";
    QTest::newRow("rate over 100 %")
        << "CHOL,60,1,,1,2,3,100.5,,0,"
        << "データ 2 行目の 8 項目目（INDEX3）: 0 以上 100 以下でない率「100.5」は登録できません。";
    // 1e400 is written as a number but exceeds the range of a double, so it is refused for its
    // range; inf and nan below are refused as not numeric.
    QTest::newRow("rate too large for a number")
        << "CHOL,60,1,1e400,1,2,3,4,,0,"
        << "データ 2 行目の 4 項目目（INDEX-1）: 0 以上 100 以下でない率「1e400」は登録できません。";
    QTest::newRow("rate inf") << "CHOL,60,1,,1,inf,3,4,,0,"
                              << "データ 2 行目の 6 項目目（INDEX1）: 数値でない値「inf」は登録できません。";
    QTest::newRow("rate nan") << "CHOL,60,1,,1,2,nan,4,,0,"
                              << "データ 2 行目の 7 項目目（INDEX2）: 数値でない値「nan」は登録できません。";
    QTest::newRow("negative T-time")
        << "CHOL,-60,1,,1,2,3,4,,0,"
        << "データ 2 行目の 2 項目目（OPE_TIME）: 分の整数でない値「-60」は登録できません。";
    QTest::newRow("procedure longer than its column")
        << "CHOLECYSTEC,60,1,,1,2,3,4,,0,"
        << "データ 2 行目の 1 項目目（OPE_CD）: 10 文字を超える値「CHOLECYSTEC」は登録できません。";
    QTest::newRow("endoscope rule longer than its column")
        << "CHOL,60,1,,1,2,3,4,,0,01234567890"
        << "データ 2 行目の 11 項目目（ENDOSCOPE_INDEX）: 10 文字を超える値「01234567890」は登録できません。";
    // COLO is the first data line that the test writes. A duplicate is refused instead of the
    // later line winning, and the message names the earlier line.
    QTest::newRow("procedure twice")
        << "COLO,60,1,,1,2,3,4,,0,"
        << "データ 2 行目の 1 項目目（OPE_CD）: 手術手技コード「COLO」はデータ 1 行目にもあります。";
}

void IndexFileTest::refusedLineKeepsTheOldRows()
{
    QFETCH(QString, line);
    QFETCH(QString, message);
    const QStringList before = rows();
    // The valid line comes first, so a load that deleted the old rows or stored COLO before it met
    // the bad line would have to undo that to pass.
    const QString file = writeFile({kHeading, QStringLiteral("COLO,180,1,,2,4,6,8,,0,"), line});
    const common::JobOutcome outcome = load(file);
    QCOMPARE(outcome.status, common::JobOutcome::Status::Refused);
    QCOMPARE(outcome.refusalTitle, QStringLiteral("エラー"));
    QCOMPARE(outcome.refusal.section(u'\n', 0, 0), message);
    QCOMPARE(rows(), before);
    QVERIFY(!db::index_loads::latest(*m_data, kOrvenIndexKind));
}

// A procedure code that M_OPE lacks (a new official code) does not block the benchmark: its line is
// loaded, and the warning names it, since no statistics line reads it.
void IndexFileTest::unknownProceduresAreLoadedAndNamed()
{
    const common::JobOutcome outcome = load(
        writeFile({kHeading, QStringLiteral("CHOL,60,1,,1,2,3,4,,0,"),
                   QStringLiteral("XXXX,70,1,,1,2,3,4,,0,"), QStringLiteral("APPY,80,1,,1,2,3,4,ZZ,0,")}));
    QVERIFY(outcome.done());
    QCOMPARE(outcome.count, 3);
    QCOMPARE(outcome.warnings,
             QStringList{QStringLiteral("手術手技マスタ（M_OPE）にない手術手技コードは統計には使われません: "
                                        "データ 2 行目 OPE_CD「XXXX」、データ 3 行目 SUM_OPE_CD「ZZ」")});
    QCOMPARE(test::rowsOf(*m_data,
                          QStringLiteral("SELECT OPE_CD FROM M_INDEX WHERE INDEX_KIND = 0 ORDER BY OPE_CD")),
             (QStringList{QStringLiteral("APPY"), QStringLiteral("CHOL"), QStringLiteral("XXXX")}));
}

// What the ORVEN screen lists and its dialog starts with, after a load: the rates as written.
void IndexFileTest::orvenFileReadsBackInTheList()
{
    load(writeFile({kHeading, QStringLiteral("COLO,180,1,0.75,2.25,4,6.5,,,TRUE,0")}));
    // The form carries text: 0.75 and 4 come back without added zeros, and the empty INDEX3 as an
    // empty string. rates runs from INDEX-1 to INDEX3.
    const std::optional<orven_master::OrvenForm> read =
        orven_master::readOrven(*m_data, QStringLiteral("COLO"));
    QVERIFY(read);
    QCOMPARE(read->time, QStringLiteral("180"));
    QCOMPARE(QStringList(read->rates.begin(), read->rates.end()),
             (QStringList{QStringLiteral("0.75"), QStringLiteral("2.25"), QStringLiteral("4"),
                          QStringLiteral("6.5"), QString()}));
    QVERIFY(!orven_master::readOrven(*m_data, QStringLiteral("APPY")));
}

// No widget is created, so the test needs no display.
QTEST_GUILESS_MAIN(IndexFileTest)
#include "tst_index_file.moc"
