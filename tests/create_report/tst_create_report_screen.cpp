/*
 * Drives CreateReportScreen through its widgets and compares what it says, lists and writes.
 * init() prepares a new program folder fixture, prompter, fixed clock and output folder for each
 * run of a test; the test then stores its records, calls open() and, in many cases, runOutput().
 * Dialogs are answered by ScriptedPrompter, whose answers and files must be queued before the
 * click that uses them, and whose log holds one "title|text" entry per dialog shown. A run either
 * passes the check and goes on to the question and the file, or fills the error list, from which
 * forced output, error display and correction are tested.
 */
#include "db/Connection.h"
#include "libs/common/Clock.h"
#include "libs/common/DateField.h"
#include "libs/create_report/CreateReportScreen.h"
#include "libs/create_report/ErrorWindow.h"
#include "libs/input_ope/InputOpeScreen.h"
#include "support/ProgramFolderFixture.h"
#include "support/ScreenDriver.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace kovra;
using test::child;
using test::click;

namespace {

// Started in June 2025: the period defaults to 2024, file names end in 202506.
const QDateTime kNow(QDate(2025, 6, 15), QTime(9, 0, 0));
const QString kAsk = QStringLiteral("確認|出力します。よろしいですか?");
// Nothing follows the bar: the entry for the file dialog has a title and no text.
const QString kFileChoice = QStringLiteral("名前を付けて保存|");
const QString kForcedAsk = QStringLiteral(
    "確認|報告内容にエラーが含まれる場合、報告が受理されない可能性がありますが、このまま出力しますか？");
const QString kNoFile = QStringLiteral("情報|ファイルが指定されませんでした。");
// Follows a more specific entry, such as kNoFile, when the output was started but no file came of
// it.
const QString kNotWritten = QStringLiteral("情報|出力できませんでした。");
const QString kNotSelected = QStringLiteral("エラー|手術が未選択です。");
// Object names of the buttons inUseRefusal expects disabled while another user holds a lock.
const char* const kRefusable[] = {"output", "showErrors", "correct"};
// The error list's headings under V300; V301 adds "ロボット支援".
const QStringList kV300Headings =
    QStringLiteral("ｴﾗｰ,登録番号,患者ｺｰﾄﾞ,手術,術式ｺｰﾄﾞ,手術時間計,創分類,ASA,緊急手術").split(u',');
// The extra heading comes last, so a column index found in this list also fits the V300 list for
// the headings they share.
const QStringList kV301Headings = kV300Headings + QStringList{QStringLiteral("ロボット支援")};

// Chooses a target as the keyboard does, which is a choice in the drop-down like a click.
void chooseTarget(QObject* screen, const QString& name)
{
    // Home goes to the first entry and End to the last. This works because the list has two
    // entries with ORVEN first; a name other than ORVEN picks the last one, so a third target
    // would need another way.
    QTest::keyClick(child<QComboBox>(screen, "target"),
                    name == QLatin1String("ORVEN") ? Qt::Key_Home : Qt::Key_End);
}

void selectListRow(QObject* screen, int row)
{
    // An item view takes its mouse events on the viewport, and visualItemRect is given in the
    // viewport's coordinates, so the click lands in the middle of the cell in column 1.
    auto* list = child<QTableWidget>(screen, "errorList");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row, 1)).center());
}

// Needs a header item in each column, since horizontalHeaderItem returns null where none was set.
QStringList headings(const QTableWidget* list)
{
    QStringList texts;
    for (int column = 0; column < list->columnCount(); ++column)
        texts << list->horizontalHeaderItem(column)->text();
    return texts;
}

// Changes an existing row and does not insert one, so it cannot bring back a setting that a test
// has deleted.
void setFacilityId(db::Connection& data, const QString& key, const QString& id)
{
    data.exec(QStringLiteral("UPDATE M_SYSTEM SET SYS_VALUES = ? WHERE SYS_KBN = 1 AND SYS_KEY = ?"),
              {id, key});
}

// A patient, ward and surgeon that every record below refers to.
void seedMasters(db::Connection& data)
{
    test::insertPatient(data, QStringLiteral("0000000001"), QStringLiteral("試験 一郎"), QDate(1970, 1, 1),
                        QStringLiteral("M"));
    test::insertWard(data, QStringLiteral("W01"), QStringLiteral("東病棟"));
    // D001 is also the default user of open(), which is how inUseRefusal gets a lock that belongs
    // to the user.
    test::insertStaff(data, {.id = QStringLiteral("D001"), .name = QStringLiteral("外科 太郎")});
}

// An appendectomy that passes every check: each code it needs is chosen from its list. One record
// per day at most.
qint64 insertCleanRecord(db::Connection& data, const QDate& date)
{
    // The operation ID is built from the date, 2024-05-01 giving 240501001, so two records on one
    // day would share it.
    const qint64 opeNo = test::insertSurgery(
        data, {.opeDate = date, .opeId = date.toString(QStringLiteral("yyMMdd")) + QStringLiteral("001")});
    // Sets the coded fields the check insists on. insertFaultyRecord later empties ASA and
    // EMERGENCY again.
    data.exec(QStringLiteral("UPDATE T_OPE SET WOUND_CONTAMINATION = '2', ASA = '1', EMERGENCY = '0', "
                             "ENDOSCOPE = '0', BURIED = '0', ROBOT = '0' WHERE OPE_NO = ?"),
              {opeNo});
    // This number is what the error list shows in its second column and what the record screen
    // receives.
    return opeNo;
}

// A record without ASA and emergency: two errors.
qint64 insertFaultyRecord(db::Connection& data, const QDate& date)
{
    const qint64 opeNo = insertCleanRecord(data, date);
    // Starting from a clean record leaves exactly these two fields to complain about, so tests can
    // repair them one at a time.
    data.exec(QStringLiteral("UPDATE T_OPE SET ASA = '', EMERGENCY = '' WHERE OPE_NO = ?"), {opeNo});
    return opeNo;
}

// bytes keeps the raw content for checking line ends; lines is the same content taken apart.
struct ReportFileLines {
    QByteArray bytes;
    QList<QByteArrayList> lines; // fields of each line
};

// A file that cannot be opened gives an empty result, so forcedOutput can count 0 lines where
// nothing was written.
ReportFileLines readReportFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    ReportFileLines read{file.readAll(), {}};
    // "a\tb\r\nc\td\r\n" splits into "a\tb\r", "c\td\r" and an empty piece. The removal below
    // drops that last piece, which is there even for an empty file.
    QByteArrayList lines = read.bytes.split('\n');
    lines.removeLast(); // after the last line's end
    // The last byte is cut off without looking at it. With a bare line feed it would be data, so
    // the line ends have to be checked on bytes, as cleanPeriodWritesTheFile does.
    for (const QByteArray& line : lines)
        read.lines << line.chopped(1).split('\t');
    return read;
}

} // namespace

class CreateReportScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opening();
    void targetProposesFileName_data();
    void targetProposesFileName();
    void conditionsStopTheOutput_data();
    void conditionsStopTheOutput();
    void cleanPeriodWritesTheFile_data();
    void cleanPeriodWritesTheFile();
    void periodWithoutRecords();
    void fileNotWritten_data();
    void fileNotWritten();
    void faultyPeriodListsTheRecords_data();
    void faultyPeriodListsTheRecords();
    void longValuesWidenTheirColumns();
    void forcedOutput_data();
    void forcedOutput();
    void changedConditionClearsTheCheck_data();
    void changedConditionClearsTheCheck();
    void nothingSelected_data();
    void nothingSelected();
    void errorWindowShowsTheRecordsErrors();
    void correctionOpensTheRecord_data();
    void correctionOpensTheRecord();
    void inUseRefusal_data();
    void inUseRefusal();
    void unexpectedFailureEndsTheScreen();

private:
    // The returned pointer dangles once the screen has deleted itself; m_screen becomes null then
    // and is the one to ask.
    create_report::CreateReportScreen* open(const QString& userId = QStringLiteral("D001"));
    // Chooses ORVEN (ID "123") and runs "出力" on last year with the answers and files given.
    void runOutput(QObject* screen, const QList<bool>& answers, const QStringList& files);

    std::unique_ptr<test::ProgramFolderFixture> m_fixture;
    std::unique_ptr<test::ScriptedPrompter> m_prompter;
    std::unique_ptr<QWidget> m_menu;
    // Declared before m_useClock, which is built on it, so that it is destroyed after it.
    common::FixedClock m_clock{kNow};
    std::unique_ptr<common::ScopedClock> m_useClock;
    // A QPointer, because the screen may end itself during a test. cleanup() can then still delete
    // it, as deleting null does nothing.
    QPointer<create_report::CreateReportScreen> m_screen;
    std::unique_ptr<QTemporaryDir> m_out;
};

void CreateReportScreenTest::init()
{
    // The screen is not created here: tests first change settings or store records and then call
    // open().
    m_fixture = std::make_unique<test::ProgramFolderFixture>();
    m_prompter = std::make_unique<test::ScriptedPrompter>();
    m_menu = std::make_unique<QWidget>();
    m_useClock = std::make_unique<common::ScopedClock>(m_clock);
    m_out = std::make_unique<QTemporaryDir>();
    const auto data = m_fixture->data();
    seedMasters(*data);
    // The two IDs differ in length and content, so a file name or a file's second field shows
    // which target's ID was used.
    setFacilityId(*data, QStringLiteral("ORVEN_CD"), QStringLiteral("123"));
    setFacilityId(*data, QStringLiteral("JANIS_CD"), QStringLiteral("12345"));
}

void CreateReportScreenTest::cleanup()
{
    // The screen goes first, while the prompter, clock, menu and fixture it was working with still
    // exist.
    delete m_screen;
    m_useClock.reset();
    m_menu.reset();
    m_prompter.reset();
    m_fixture.reset();
    m_out.reset();
}

create_report::CreateReportScreen* CreateReportScreenTest::open(const QString& userId)
{
    // "+10+20" is the position errorWindowShowsTheRecordsErrors later expects of the error window,
    // (10, 20).
    m_screen = new create_report::CreateReportScreen(
        {m_fixture->connectionString(), userId, QStringLiteral("外科 太郎"), QStringLiteral("0"), QString(),
         QStringLiteral("+10+20"), nullptr, m_menu.get()},
        m_fixture->folder());
    // Messages about a lock are in the log by the time open() returns; inUseRefusal compares them
    // straight after.
    m_screen->show();
    return m_screen;
}

void CreateReportScreenTest::runOutput(QObject* screen, const QList<bool>& answers, const QStringList& files)
{
    // The target comes first because choosing it fills in the file name, without which the output
    // stops with a message.
    chooseTarget(screen, QStringLiteral("ORVEN"));
    // Replaces whatever was queued before. A test that needs answers for a later button has to set
    // them after this call.
    m_prompter->answers = answers;
    m_prompter->files = files;
    click(screen, "output");
}

// Last year as the period, no target yet, an empty list headed by every column, no forced output.
void CreateReportScreenTest::opening()
{
    auto* screen = open();
    QCOMPARE(child<common::DateField>(screen, "opeDateFrom")->text(), QStringLiteral("2024/01/01"));
    QCOMPARE(child<common::DateField>(screen, "opeDateTo")->text(), QStringLiteral("2024/12/31"));
    // The two targets are in the list, but none is preselected.
    QCOMPARE(child<QComboBox>(screen, "target")->currentIndex(), -1);
    QCOMPARE(child<QComboBox>(screen, "target")->count(), 2);
    QVERIFY(child<QLineEdit>(screen, "fileName")->text().isEmpty());
    QCOMPARE(child<QLabel>(screen, "extension")->text(), QStringLiteral(".txt"));
    QVERIFY(child<QRadioButton>(screen, "layoutV301")->isChecked());
    QVERIFY(!child<QPushButton>(screen, "forcedOutput")->isVisible());
    const auto* list = child<QTableWidget>(screen, "errorList");
    QCOMPARE(headings(list), kV301Headings);
    QCOMPARE(list->rowCount(), 0);
    QCOMPARE(screen->size(), QSize(920, 375));
    // Opening the screen must not bring up a dialog of its own.
    QVERIFY(m_prompter->log().isEmpty());
}

void CreateReportScreenTest::targetProposesFileName_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("id"); // "none": the setting row is missing
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("shown");

    const QString orvenMissing =
        QStringLiteral("処理確認|ORVENIDが設定されていません。\n『システム設計』から設定して下さい。");
    // The proposed name is the facility ID followed by year and month of the fixed clock: 123 and
    // 202506. The ID's length does not matter, as the four-character row shows.
    QTest::newRow("ORVEN, three characters") << "ORVEN"
                                             << "ORVEN_CD"
                                             << "123"
                                             << "123202506" << QStringList{};
    QTest::newRow("ORVEN, four characters") << "ORVEN"
                                            << "ORVEN_CD"
                                            << "1234"
                                            << "1234202506" << QStringList{};
    QTest::newRow("JANIS") << "JANIS"
                           << "JANIS_CD"
                           << "12345"
                           << "12345202506" << QStringList{};
    // Without an ID no name is proposed, and the message names the target. The next row expects
    // the same when the setting row itself is missing.
    QTest::newRow("ORVEN ID empty") << "ORVEN"
                                    << "ORVEN_CD"
                                    << ""
                                    << "" << QStringList{orvenMissing};
    QTest::newRow("JANIS ID row missing")
        << "JANIS"
        << "JANIS_CD"
        << "none"
        << ""
        << QStringList{QStringLiteral(
               "処理確認|JANISIDが設定されていません。\n『システム設計』から設定して下さい。")};
}

// Every choice of a target replaces what the file name held.
void CreateReportScreenTest::targetProposesFileName()
{
    QFETCH(QString, target);
    QFETCH(QString, key);
    QFETCH(QString, id);
    QFETCH(QString, fileName);
    QFETCH(QStringList, shown);
    {
        const auto data = m_fixture->data();
        // A deleted row and an empty value are different states in the table but must lead to the
        // same result.
        if (id == QLatin1String("none"))
            data->exec(QStringLiteral("DELETE FROM M_SYSTEM WHERE SYS_KBN = 1 AND SYS_KEY = ?"), {key});
        else
            setFacilityId(*data, key, id);
    }
    auto* screen = open();
    // An old name is put in first; otherwise the rows that expect an empty name would pass even if
    // the choice left the field alone.
    child<QLineEdit>(screen, "fileName")->setText(QStringLiteral("前の名前"));

    chooseTarget(screen, target);
    QCOMPARE(child<QComboBox>(screen, "target")->currentText(), target);
    QCOMPARE(child<QLineEdit>(screen, "fileName")->text(), fileName);
    QCOMPARE(child<QLabel>(screen, "extension")->text(), QStringLiteral(".txt"));
    QCOMPARE(m_prompter->log(), shown);
}

void CreateReportScreenTest::conditionsStopTheOutput_data()
{
    QTest::addColumn<QString>("target"); // empty: none chosen
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("shown");

    QTest::newRow("no target") << ""
                               << "123202506"
                               << "2024/01/01"
                               << "2024/12/31"
                               << "エラー|報告先を選択してください。";
    // The file name is filled in, so it is the missing ID that stops the output.
    QTest::newRow("target without its ID")
        << "JANIS"
        << "123202506"
        << "2024/01/01"
        << "2024/12/31"
        << "処理確認|JANISIDが設定されていません。\n『システム設計』から設定して下さい。";
    QTest::newRow("no file name") << "ORVEN"
                                  << ""
                                  << "2024/01/01"
                                  << "2024/12/31"
                                  << "エラー|ファイル名を入力して下さい。";
    QTest::newRow("no start date") << "ORVEN"
                                   << "123202506"
                                   << ""
                                   << "2024/12/31"
                                   << "エラー|手術日：開始年月を入力してください。";
    // The right format but no day of the calendar; the row for the end date uses a text in another
    // format. Both get the message for an incorrect date, not the one for an empty field.
    QTest::newRow("start date no date") << "ORVEN"
                                        << "123202506"
                                        << "2024/02/30"
                                        << "2024/12/31"
                                        << "エラー|手術日：開始年月を正しく入力してください。";
    QTest::newRow("no end date") << "ORVEN"
                                 << "123202506"
                                 << "2024/01/01"
                                 << ""
                                 << "エラー|手術日：終了年月を入力してください。";
    QTest::newRow("end date no date") << "ORVEN"
                                      << "123202506"
                                      << "2024/01/01"
                                      << "12月31日"
                                      << "エラー|手術日：終了年月を正しく入力してください。";
    // Start and end lie one day apart, the smallest step backwards.
    QTest::newRow("period backwards") << "ORVEN"
                                      << "123202506"
                                      << "2024/12/31"
                                      << "2024/12/30"
                                      << "エラー|手術日：開始年月＜終了年月を入力して下さい。";
}

// The first failing condition is named; nothing is checked, asked or written.
void CreateReportScreenTest::conditionsStopTheOutput()
{
    QFETCH(QString, target);
    QFETCH(QString, fileName);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, shown);
    {
        const auto data = m_fixture->data();
        // Lies inside the period of the valid rows, so a check that ran in spite of the condition
        // would fill the error list and fail the row count below.
        insertFaultyRecord(*data, QDate(2024, 5, 1));
        setFacilityId(*data, QStringLiteral("JANIS_CD"), QString());
    }
    auto* screen = open();
    if (!target.isEmpty())
        chooseTarget(screen, target);
    // Choosing JANIS without an ID has already shown the message once. It is cleared so that the
    // log proves the output button shows it again.
    m_prompter->shown.clear();
    // Set after the target, because choosing a target replaces the file name.
    child<QLineEdit>(screen, "fileName")->setText(fileName);
    child<common::DateField>(screen, "opeDateFrom")->setText(from);
    child<common::DateField>(screen, "opeDateTo")->setText(to);
    // Ready for an output that should not happen: if the screen went on, it would find its answers
    // and write out.txt, and the last check would catch it.
    m_prompter->answers = {true};
    m_prompter->files = {m_out->filePath(QStringLiteral("out.txt"))};

    click(screen, "output");
    QCOMPARE(m_prompter->log(), QStringList{shown});
    QCOMPARE(child<QTableWidget>(screen, "errorList")->rowCount(), 0);
    QVERIFY(!child<QPushButton>(screen, "forcedOutput")->isVisible());
    QVERIFY(QDir(m_out->path()).isEmpty());
}

void CreateReportScreenTest::cleanPeriodWritesTheFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("withRobot");
    QTest::addColumn<QString>("chosenFile"); // as the dialog answers
    QTest::addColumn<QString>("writtenFile");
    QTest::addColumn<QByteArray>("facilityId");
    QTest::addColumn<int>("fields");

    QTest::newRow("ORVEN V301") << "ORVEN" << true << "orven.txt"
                                << "orven.txt" << QByteArray("123") << 26;
    QTest::newRow("JANIS V300") << "JANIS" << false << "janis.txt"
                                << "janis.txt" << QByteArray("12345") << 25;
    // A chosen name without an extension gets .txt added.
    QTest::newRow("name without extension") << "ORVEN" << true << "orven"
                                            << "orven.txt" << QByteArray("123") << 26;
}

// Every record of the period passes: the question and the file dialog follow at once, and the
// file holds one CR LF line per record.
void CreateReportScreenTest::cleanPeriodWritesTheFile()
{
    QFETCH(QString, target);
    QFETCH(bool, withRobot);
    QFETCH(QString, chosenFile);
    QFETCH(QString, writtenFile);
    QFETCH(QByteArray, facilityId);
    QFETCH(int, fields);
    {
        const auto data = m_fixture->data();
        // The first two records sit on the first and last day of the default period and the third
        // on the day after, so two lines prove that both ends are included and nothing beyond.
        insertCleanRecord(*data, QDate(2024, 1, 1));
        insertCleanRecord(*data, QDate(2024, 12, 31));
        insertCleanRecord(*data, QDate(2025, 1, 1)); // after the period
    }
    auto* screen = open();
    chooseTarget(screen, target);
    // V301 is checked already when the screen opens, so this click changes something for V300
    // alone.
    child<QRadioButton>(screen, withRobot ? "layoutV301" : "layoutV300")->click();
    m_prompter->answers = {true};
    m_prompter->files = {m_out->filePath(chosenFile)};

    click(screen, "output");
    QCOMPARE(m_prompter->log(),
             QStringList({kAsk, kFileChoice,
                          QStringLiteral("情報|") + target + QStringLiteral("情報を出力しました。")}));
    // The folder has to exist in the program folder after the output, although the file itself is
    // written to m_out.
    QVERIFY(QDir(m_fixture->folder().file(QStringLiteral("txt"))).exists());
    const ReportFileLines file = readReportFile(m_out->filePath(writtenFile));
    QVERIFY(file.bytes.endsWith("\r\n"));
    // Two CR LF here and two lines split at the line feed below mean that no line ends in a bare
    // line feed.
    QCOMPARE(file.bytes.count("\r\n"), 2);
    QCOMPARE(file.lines.size(), 2);
    for (const QByteArrayList& line : file.lines) {
        QCOMPARE(line.size(), fields);
        // A line starts with the layout's name, the facility ID and the operation date without
        // slashes.
        QCOMPARE(line[0], withRobot ? QByteArray("V301") : QByteArray("V300"));
        QCOMPARE(line[1], facilityId);
    }
    // The lines come in order of date, which is also the order in which the records were stored.
    QCOMPARE(file.lines[0][2], QByteArray("20240101"));
    QCOMPARE(file.lines[1][2], QByteArray("20241231"));
    QCOMPARE(child<QTableWidget>(screen, "errorList")->rowCount(), 0);
    QVERIFY(!child<QPushButton>(screen, "forcedOutput")->isVisible());
    QVERIFY(!screen->failed());
}

void CreateReportScreenTest::periodWithoutRecords()
{
    // Faulty, but one day before the period: it is neither written nor checked, so no error list
    // and no forced output appear.
    insertFaultyRecord(*m_fixture->data(), QDate(2023, 12, 31));
    auto* screen = open();
    // An answer and a file are ready, so the empty folder at the end means that the screen stopped
    // by itself.
    runOutput(screen, {true}, {m_out->filePath(QStringLiteral("out.txt"))});
    QCOMPARE(m_prompter->log(), QStringList{QStringLiteral("エラー|出力対象データが０件です。")});
    QVERIFY(!child<QPushButton>(screen, "forcedOutput")->isVisible());
    QVERIFY(QDir(m_out->path()).isEmpty());
}

void CreateReportScreenTest::fileNotWritten_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("file"); // relative to the output folder; empty: the dialog is cancelled
    QTest::addColumn<QStringList>("shown");

    // "いいえ" is the user's own choice: it ends quietly.
    QTest::newRow("No to the question") << QList<bool>{false} << "out.txt" << QStringList{kAsk};
    // Two messages follow: first that no file was given, then that nothing was written.
    QTest::newRow("dialog cancelled")
        << QList<bool>{true} << "" << QStringList{kAsk, kFileChoice, kNoFile, kNotWritten};
    // The writer's own message names what went wrong; then the screen says nothing was written.
    QTest::newRow("folder missing") << QList<bool>{true} << "missing/out.txt"
                                    << QStringList{kAsk, kFileChoice, QStringLiteral("エラー|"), kNotWritten};
}

// In all three rows the record passes the check, so the output stops at the question, at the
// dialog or at the writing.
void CreateReportScreenTest::fileNotWritten()
{
    QFETCH(QList<bool>, answers);
    QFETCH(QString, file);
    QFETCH(QStringList, shown);
    insertCleanRecord(*m_fixture->data(), QDate(2024, 5, 1));
    auto* screen = open();
    // With no file queued, the file dialog counts as cancelled.
    runOutput(screen, answers, file.isEmpty() ? QStringList{} : QStringList{m_out->filePath(file)});
    QStringList log = m_prompter->log();
    // Only the start of a writer's message is compared, and that it names the file.
    for (qsizetype i = 0; i < log.size() && i < shown.size(); ++i) {
        if (shown[i] == QStringLiteral("エラー|") && log[i].startsWith(shown[i])) {
            QVERIFY2(log[i].contains(m_out->filePath(file)), qPrintable(log[i]));
            // The checked entry is replaced by its expected start, which lets one comparison cover
            // the rest of the log and its length.
            log[i] = shown[i];
        }
    }
    QCOMPARE(log, shown);
    // For the missing folder this also shows that the folder was not created.
    QVERIFY(QDir(m_out->path()).isEmpty());
    // A file that cannot be written is an ordinary result after which the screen stays usable,
    // unlike the broken query in unexpectedFailureEndsTheScreen.
    QVERIFY(!screen->failed());
}

void CreateReportScreenTest::faultyPeriodListsTheRecords_data()
{
    QTest::addColumn<bool>("withRobot");
    QTest::addColumn<QStringList>("headings");

    QTest::newRow("V301") << true << kV301Headings;
    QTest::newRow("V300") << false << kV300Headings;
}

// Only the faulty records are listed, marked "!"; nothing is said and nothing asked, and
// "強制出力" appears.
void CreateReportScreenTest::faultyPeriodListsTheRecords()
{
    QFETCH(bool, withRobot);
    // This local hides the function of the same name, hence the :: in the call below.
    QFETCH(QStringList, headings);
    qint64 faulty = 0;
    {
        const auto data = m_fixture->data();
        // The clean record would make a second row if the list took in more than the faulty ones.
        insertCleanRecord(*data, QDate(2024, 3, 1));
        faulty = insertFaultyRecord(*data, QDate(2024, 4, 1));
    }
    auto* screen = open();
    // Chosen before the run, because changing the layout afterwards would empty the list again.
    child<QRadioButton>(screen, withRobot ? "layoutV301" : "layoutV300")->click();
    // The answer and the file stay unused, as the empty log and output folder show: a failed check
    // stops before the question.
    runOutput(screen, {true}, {m_out->filePath(QStringLiteral("out.txt"))});
    QVERIFY(m_prompter->log().isEmpty());
    QVERIFY(child<QPushButton>(screen, "forcedOutput")->isVisible());
    QVERIFY(QDir(m_out->path()).isEmpty());

    const auto* list = child<QTableWidget>(screen, "errorList");
    QCOMPARE(::headings(list), headings);
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(list->item(0, 0)->text(), QStringLiteral("!"));
    // The second column identifies the record by the number insertFaultyRecord returned.
    QCOMPARE(list->item(0, 1)->text(), QString::number(faulty));
    QCOMPARE(list->item(0, 3)->text(), QStringLiteral("2024/04/01"));
    for (int column = 0; column < list->columnCount(); ++column) {
        // The texts in this record fit the basic width, so all columns keep it;
        // longValuesWidenTheirColumns covers the other case.
        QCOMPARE(list->horizontalHeader()->sectionSize(column), 100);
        QCOMPARE(list->item(0, column)->textAlignment(), int(Qt::AlignCenter));
    }
}

// An ASA description is longer than the 100 px every column has: its column grows to show it whole.
void CreateReportScreenTest::longValuesWidenTheirColumns()
{
    {
        const auto data = m_fixture->data();
        const qint64 faulty = insertFaultyRecord(*data, QDate(2024, 4, 1));
        // Filling in ASA removes one of the two errors. The missing emergency entry remains and
        // keeps the record in the list.
        data->exec(QStringLiteral("UPDATE T_OPE SET ASA = '4' WHERE OPE_NO = ?"), {faulty});
    }
    auto* screen = open();
    runOutput(screen, {true}, {m_out->filePath(QStringLiteral("out.txt"))});
    const auto* list = child<QTableWidget>(screen, "errorList");
    QCOMPARE(list->rowCount(), 1);
    // The column is looked up by its heading, in the V301 list because the screen opens with that
    // layout.
    const int asa = int(kV301Headings.indexOf(QStringLiteral("ASA")));
    // The list shows the description found for code 4, not the code itself.
    QCOMPARE(list->item(0, asa)->text(), QStringLiteral("常に生命を脅かす重度の全身疾患を有する患者"));
    // The text of a cell and the margins the item view keeps on either side of it.
    const int textMargin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    for (int column = 0; column < list->columnCount(); ++column) {
        const int width = list->horizontalHeader()->sectionSize(column);
        // The width the text takes in the list's font, plus a margin on the left and one on the
        // right.
        const int needed =
            list->fontMetrics().horizontalAdvance(list->item(0, column)->text()) + 2 * textMargin;
        // Three lower bounds: the basic 100 px, the cell's text and the heading. The failure text
        // prints the second one, so if that is below the width, one of the other two was missed.
        QVERIFY2(width >= 100 && width >= needed &&
                     width >= list->horizontalHeader()->sectionSizeHint(column),
                 qPrintable(QStringLiteral("%1: %2 < %3")
                                .arg(list->horizontalHeaderItem(column)->text())
                                .arg(width)
                                .arg(needed)));
    }
}

void CreateReportScreenTest::forcedOutput_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("fileChosen");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("written");

    // The answers are used in order: the first goes to the warning about errors, the second to the
    // usual question. After that the output runs as for a clean period.
    QTest::newRow("written") << QList<bool>{true, true} << true
                             << QStringList{kForcedAsk, kAsk, kFileChoice,
                                            QStringLiteral("情報|ORVEN情報を出力しました。")}
                             << true;
    QTest::newRow("warning cancelled") << QList<bool>{false} << true << QStringList{kForcedAsk} << false;
    QTest::newRow("No to the question")
        << QList<bool>{true, false} << true << QStringList{kForcedAsk, kAsk} << false;
    // Both questions are confirmed, but no file is queued, so the usual two messages about the
    // missing file follow.
    QTest::newRow("dialog cancelled")
        << QList<bool>{true, true} << false
        << QStringList{kForcedAsk, kAsk, kFileChoice, kNoFile, kNotWritten} << false;
}

// The forced output writes the period as it is, the faulty record too, without checking again. Only
// a written file hides "強制出力" and empties the list.
void CreateReportScreenTest::forcedOutput()
{
    QFETCH(QList<bool>, answers);
    QFETCH(bool, fileChosen);
    QFETCH(QStringList, shown);
    QFETCH(bool, written);
    {
        const auto data = m_fixture->data();
        insertCleanRecord(*data, QDate(2024, 3, 1));
        insertFaultyRecord(*data, QDate(2024, 4, 1));
    }
    auto* screen = open();
    // Needs no answers: the faulty record ends this run at the list, before anything is asked.
    runOutput(screen, {}, {});
    QVERIFY(child<QPushButton>(screen, "forcedOutput")->isVisible());
    // From here on the log holds just what the forced output shows.
    m_prompter->shown.clear();
    m_prompter->answers = answers;
    const QString target = m_out->filePath(QStringLiteral("forced.txt"));
    m_prompter->files = fileChosen ? QStringList{target} : QStringList{};

    click(screen, "forcedOutput");
    QCOMPARE(m_prompter->log(), shown);
    // Two lines mean that the clean and the faulty record were both written; without a file the
    // helper returns no lines.
    QCOMPARE(readReportFile(target).lines.size(), written ? 2 : 0);
    // After a refusal or a cancelled dialog, the button and the listed record stay, so the user
    // can try again without a new check.
    QCOMPARE(child<QPushButton>(screen, "forcedOutput")->isVisible(), !written);
    QCOMPARE(child<QTableWidget>(screen, "errorList")->rowCount(), written ? 0 : 1);
    // The button that had been clicked is hidden now, and the focus goes to the target for the
    // next output.
    if (written)
        QCOMPARE(screen->focusWidget(), child<QComboBox>(screen, "target"));
}

void CreateReportScreenTest::changedConditionClearsTheCheck_data()
{
    // Holds the object name of the widget to change, which the test also uses to find the date
    // fields.
    QTest::addColumn<QByteArray>("changed");

    QTest::newRow("target") << QByteArray("target");
    QTest::newRow("start date") << QByteArray("opeDateFrom");
    QTest::newRow("end date") << QByteArray("opeDateTo");
    QTest::newRow("layout") << QByteArray("layoutV300");
}

// The list and "強制出力" belong to the target, period and layout that were checked: after a change
// of any of them nothing is listed and nothing can be forced out unchecked; "出力" checks again.
void CreateReportScreenTest::changedConditionClearsTheCheck()
{
    QFETCH(QByteArray, changed);
    insertFaultyRecord(*m_fixture->data(), QDate(2024, 4, 1));
    auto* screen = open();
    runOutput(screen, {}, {});
    // Makes sure there is something to clear; without it the checks after the change would prove
    // nothing.
    QCOMPARE(child<QTableWidget>(screen, "errorList")->rowCount(), 1);
    QVERIFY(child<QPushButton>(screen, "forcedOutput")->isVisible());

    // The changes are made by key or click, as a user makes them. For a date field a single typed
    // digit is enough, whatever date the text then holds.
    if (changed == "target")
        chooseTarget(screen, QStringLiteral("JANIS"));
    else if (changed == "layoutV300")
        child<QRadioButton>(screen, "layoutV300")->click();
    else
        QTest::keyClicks(child<common::DateField>(screen, changed.constData())->lineEdit(),
                         QStringLiteral("1"));
    QCOMPARE(child<QTableWidget>(screen, "errorList")->rowCount(), 0);
    QVERIFY(!child<QPushButton>(screen, "forcedOutput")->isVisible());
    // The emptied list takes the headings of the new layout at once, without waiting for the next
    // run.
    if (changed == "layoutV300")
        QCOMPARE(::headings(child<QTableWidget>(screen, "errorList")), kV300Headings);
    // 処理確認 is the title of the message about a missing facility ID. JANIS has its ID from init(),
    // so switching to it must stay silent.
    QVERIFY(m_prompter->log().filter(QStringLiteral("処理確認")).isEmpty());
}

void CreateReportScreenTest::nothingSelected_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<bool>("listed"); // a faulty record is listed but not selected

    QTest::newRow("エラー内容, empty list") << QByteArray("showErrors") << false;
    QTest::newRow("エラー内容, nothing selected") << QByteArray("showErrors") << true;
    QTest::newRow("訂正, empty list") << QByteArray("correct") << false;
    QTest::newRow("訂正, nothing selected") << QByteArray("correct") << true;
}

void CreateReportScreenTest::nothingSelected()
{
    QFETCH(QByteArray, button);
    QFETCH(bool, listed);
    // Stored in all rows, but listed only once an output has run, so the empty-list rows need no
    // data of their own.
    insertFaultyRecord(*m_fixture->data(), QDate(2024, 4, 1));
    auto* screen = open();
    // The run fills the list without selecting a row, which is the state the two "nothing
    // selected" rows need.
    if (listed)
        runOutput(screen, {}, {});
    QCOMPARE(child<QTableWidget>(screen, "errorList")->rowCount(), listed ? 1 : 0);

    click(screen, button.constData());
    QCOMPARE(m_prompter->log(), QStringList{kNotSelected});
    // Beyond the message, neither button may open its window.
    QVERIFY(!screen->findChild<create_report::ErrorWindow*>());
    QVERIFY(!screen->findChild<input_ope::InputOpeScreen*>());
}

// The window checks the record again as it is stored now: a record corrected since the run shows
// only what is still wrong, or that nothing is.
void CreateReportScreenTest::errorWindowShowsTheRecordsErrors()
{
    qint64 faulty = 0;
    {
        const auto data = m_fixture->data();
        // A second faulty record, so that the selected row is not the first. Later updates change
        // just the other one, so the shrinking text shows that the window follows the selection.
        insertFaultyRecord(*data, QDate(2024, 3, 1));
        faulty = insertFaultyRecord(*data, QDate(2024, 4, 1));
    }
    auto* screen = open();
    runOutput(screen, {}, {});
    // Rows count from 0: row 1 is the record of 2024/04/01, after the one of 2024/03/01.
    selectListRow(screen, 1);

    click(screen, "showErrors");
    auto* window = screen->findChild<create_report::ErrorWindow*>();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);
    QCOMPARE(window->size(), QSize(450, 200));
    // The position passed as "+10+20" in open().
    QCOMPARE(window->pos(), QPoint(10, 20));
    QVERIFY(window->findChild<QLabel*>()->text() == QStringLiteral("エラー内容表示"));
    QCOMPARE(window->text()->toPlainText(),
             QStringLiteral("ASAを選択してください。\n緊急手術か否かを選択してください。"));
    click(window, "close");
    // The window does not have to be gone when the click returns; this keeps the event loop
    // running until it is, so the next findChild cannot find the old one.
    QTRY_VERIFY(!screen->findChild<create_report::ErrorWindow*>());

    // Changed directly in the table without a new run. The list still shows the record and keeps
    // its selection, so the button can be used again.
    m_fixture->data()->exec(QStringLiteral("UPDATE T_OPE SET ASA = '1' WHERE OPE_NO = ?"), {faulty});
    click(screen, "showErrors");
    window = screen->findChild<create_report::ErrorWindow*>();
    QCOMPARE(window->text()->toPlainText(), QStringLiteral("緊急手術か否かを選択してください。"));
    click(window, "close");
    QTRY_VERIFY(!screen->findChild<create_report::ErrorWindow*>());

    // Corrected altogether: the window says so rather than showing nothing.
    m_fixture->data()->exec(QStringLiteral("UPDATE T_OPE SET EMERGENCY = '1' WHERE OPE_NO = ?"), {faulty});
    click(screen, "showErrors");
    window = screen->findChild<create_report::ErrorWindow*>();
    QCOMPARE(window->text()->toPlainText(), QStringLiteral("現在、この手術情報にエラーはありません。"));
    QVERIFY(m_prompter->log().isEmpty());
}

void CreateReportScreenTest::correctionOpensTheRecord_data()
{
    QTest::addColumn<bool>("answer");

    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

// After the question the selected record opens in the surgery record screen over this screen,
// which stays open.
void CreateReportScreenTest::correctionOpensTheRecord()
{
    QFETCH(bool, answer);
    // The number is kept to compare with the one handed to the record screen.
    const qint64 faulty = insertFaultyRecord(*m_fixture->data(), QDate(2024, 4, 1));
    auto* screen = open();
    runOutput(screen, {}, {});
    selectListRow(screen, 0);
    // Set here because runOutput has just replaced the answers with an empty list.
    m_prompter->answers = {answer};

    click(screen, "correct");
    QCOMPARE(m_prompter->log(),
             QStringList{QStringLiteral("確認|手術情報入力画面を表示します。よろしいですか？")});
    auto* record = screen->findChild<input_ope::InputOpeScreen*>();
    // Covers both rows: the record screen must exist after OK and must not after Cancel.
    QCOMPARE(record != nullptr, answer);
    if (record) {
        // The record screen takes the number as text.
        QCOMPARE(record->params().recordNo, QString::number(faulty));
        QVERIFY(record->isVisible());
        QVERIFY(!record->failed());
    }
    QVERIFY(screen->isVisible());
}

void CreateReportScreenTest::inUseRefusal_data()
{
    QTest::addColumn<QString>("lockHolder");
    QTest::addColumn<QStringList>("shown");

    // N001 differs from the default user D001, so the message names the lock's holder and the
    // screen it blocks.
    QTest::newRow("another user edits a record")
        << "N001"
        << QStringList{QStringLiteral(
               "エラー|[看護 花子 ]さんが手術データを操作中のため、[報告データ出力]は現在使用できません」")};
    QTest::newRow("the user's own lock") << "D001" << QStringList{};
}

void CreateReportScreenTest::inUseRefusal()
{
    QFETCH(QString, lockHolder);
    QFETCH(QStringList, shown);
    // Has to be stored before open(), since the refusal is already expected when the screen has
    // opened.
    test::insertRecordLock(*m_fixture->data(), lockHolder, QStringLiteral("看護 花子"),
                           QStringLiteral("10.0.0.9"), 0);
    auto* screen = open();
    QCOMPARE(m_prompter->log(), shown);
    // One comparison for both rows: the buttons are enabled exactly when no message was expected.
    for (const char* name : kRefusable)
        QCOMPARE(child<QPushButton>(screen, name)->isEnabled(), shown.isEmpty());
    // Refused or not, the user can go back.
    QVERIFY(child<QPushButton>(screen, "returnButton")->isEnabled());
}

// A broken stored query is no writer failure: the screen ends through its failure step.
void CreateReportScreenTest::unexpectedFailureEndsTheScreen()
{
    {
        const auto data = m_fixture->data();
        // The clean record passes the check, so the output gets as far as the question and the
        // file dialog before the missing view matters.
        insertCleanRecord(*data, QDate(2024, 4, 1));
        data->exec(QStringLiteral("DROP VIEW Q_M_ORVEN_TXT"));
    }
    auto* screen = open();
    runOutput(screen, {true}, {m_out->filePath(QStringLiteral("out.txt"))});
    const QStringList log = m_prompter->log();
    // Checked first because the entries are read by index below.
    QCOMPARE(log.size(), 3);
    QCOMPARE(log.mid(0, 2), QStringList({kAsk, kFileChoice}));
    // Just the start is compared; what follows the line feed depends on the error.
    QVERIFY2(log[2].startsWith(QStringLiteral("入力エラー|エラーが発生しました。\n")), qPrintable(log[2]));
    // Has to come before the wait below: once the screen has deleted itself, this pointer is no
    // longer valid.
    QVERIFY(screen->failed());
    // The screen is deleted later from the event loop, and the QPointer turning null shows that it
    // is gone.
    QTRY_VERIFY(!m_screen);
    // init() creates the menu without showing it, so being visible here means that the ending
    // screen brought it up.
    QVERIFY(m_menu->isVisible());
}

QTEST_MAIN(CreateReportScreenTest)
#include "tst_create_report_screen.moc"
