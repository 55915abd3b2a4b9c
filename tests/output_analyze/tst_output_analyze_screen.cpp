/*
 * Drives the real screen as a user would: buttons are found by object name and clicked, a scripted
 * prompter answers the dialogs and logs what was shown, and the tests compare that log, the rows
 * in T_OPE_ANALYZE_WK and the workbook on disk. A test first prepares data, lock or template, then
 * opens the screen, scripts the answers and clicks. init() gives each data row a new program
 * folder fixture, a new prompter and a clock fixed at one moment, and cleanup() takes them down
 * again; the output folder is shared by the whole run.
 */
#include "db/Connection.h"
#include "libs/common/Clock.h"
#include "libs/common/ConditionPicker.h"
#include "libs/common/DateField.h"
#include "libs/output_analyze/OutputAnalyzeScreen.h"
#include "spreadsheet/SmallTemplate.h"
#include "spreadsheet/WorkbookDump.h"
#include "support/ProgramFolderFixture.h"
#include "support/ProgressWatch.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace kovra;

namespace {

// The expected texts rest on this moment: the period starts out as 2025/01/01 to 2025/06/01 and
// the sheet is called 20250601.
const QDateTime kNow(QDate(2025, 6, 1), QTime(9, 30, 0));
const QString kAsk = QStringLiteral("確認|出力します。よろしいですか?");
// Log entries have the form title, bar, text; the file choice has no text, so its entry ends with
// the bar.
const QString kFileChoice = QStringLiteral("名前を付けて保存|");
const QString kDone = QStringLiteral("統計出力完了|統計出力が完了しました。");
// Buttons that have to be disabled while another user holds a record lock. returnButton is left
// out because it has to work in both cases.
const char* const kRefusable[] = {"surgeonsChoose", "wardsChoose", "proceduresChoose", "output"};

template <class Widget> Widget* child(QObject* parent, const char* name)
{
    auto* widget = parent->findChild<Widget*>(QString::fromLatin1(name));
    // A misspelt or renamed widget ends the whole test program with its name, so callers can use
    // the result without a null check.
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

void click(QObject* parent, const char* button)
{
    // The click is delivered at once, so its handler has run when this returns and callers can
    // check the log on the next line. Qt drops a click on a disabled button.
    QTest::mouseClick(child<QPushButton>(parent, button), Qt::LeftButton);
}

// Two appendectomies in April by one surgeon on one ward, and (made-up) figures for them under the
// benchmark of `kind`, none for -1.
void seed(db::Connection& data, int kind = -1)
{
    test::insertWard(data, QStringLiteral("W01"), QStringLiteral("東病棟"));
    test::insertStaff(data, {.id = QStringLiteral("D001"), .name = QStringLiteral("外科 太郎")});
    for (int day = 1; day <= 2; ++day)
        test::insertSurgery(data, {.opeDate = QDate(2025, 4, day),
                                   .doctor = QStringLiteral("D001"),
                                   .opeId = QStringLiteral("2504%1").arg(day, 5, 10, QLatin1Char('0'))});
    if (kind >= 0)
        data.exec(QStringLiteral("INSERT INTO M_INDEX (INDEX_KIND, OPE_CD, INDEX_DETAIL, OPE_TIME, INDEX0) "
                                 "VALUES (?, 'APPY', '99', 60, 5.0)"),
                  {kind});
}

} // namespace

class OutputAnalyzeScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void periodCheckStopsTheRun_data();
    void periodCheckStopsTheRun();
    void inUseRefusal_data();
    void inUseRefusal();
    void pickersLeaveTheScreenUsable_data();
    void pickersLeaveTheScreenUsable();
    void longChoiceLabel_data();
    void longChoiceLabel();
    void runWritesTheWorkbook_data();
    void runWritesTheWorkbook();
    void cancelledFileChoiceWritesNothing();
    void missingTemplateIsAnOutputError();

private:
    output_analyze::OutputAnalyzeScreen* open(const QString& userId = QStringLiteral("D001"));
    int countedOperations() const;
    void writeTemplate(const QString& name = QStringLiteral("toukei_ORVEN.xlsx")) const;

    std::unique_ptr<test::ProgramFolderFixture> m_fixture;
    std::unique_ptr<test::ScriptedPrompter> m_prompter;
    std::unique_ptr<QWidget> m_menu;
    common::FixedClock m_clock{kNow};
    std::unique_ptr<common::ScopedClock> m_useClock;
    QPointer<output_analyze::OutputAnalyzeScreen> m_screen;
    // Lives as long as the test object, so files stay from one test to the next. Qt Test runs the
    // slots in declaration order, and periodCheckStopsTheRun expects an empty folder: a test that
    // writes a file has to be declared after it.
    QTemporaryDir m_out;
};

void OutputAnalyzeScreenTest::init()
{
    m_fixture = std::make_unique<test::ProgramFolderFixture>();
    m_prompter = std::make_unique<test::ScriptedPrompter>();
    m_menu = std::make_unique<QWidget>();
    m_useClock = std::make_unique<common::ScopedClock>(m_clock);
}

void OutputAnalyzeScreenTest::cleanup()
{
    // The screen goes first because it was handed a plain pointer to the menu and works on the
    // fixture's database and folder; the rest follows in the reverse order of init(). The QPointer
    // is null if no screen was opened or it is already gone, and deleting null does nothing. This
    // also runs after a failed check.
    delete m_screen;
    m_useClock.reset();
    m_menu.reset();
    m_prompter.reset();
    m_fixture.reset();
}

output_analyze::OutputAnalyzeScreen* OutputAnalyzeScreenTest::open(const QString& userId)
{
    // Opening already looks for record locks, so a test inserts its lock before it calls this. The
    // default user D001 is also the surgeon whom seed() inserts.
    m_screen = new output_analyze::OutputAnalyzeScreen(
        {m_fixture->connectionString(), userId, QStringLiteral("外科 太郎"), QStringLiteral("0"), QString(),
         QStringLiteral("+10+20"), nullptr, m_menu.get()},
        m_fixture->folder());
    m_screen->show();
    return m_screen;
}

int OutputAnalyzeScreenTest::countedOperations() const
{
    // Serves as the trace of a run: 0 rows mean that it stopped before counting, and 2 match the
    // operations of seed().
    return m_fixture->data()->scalar(QStringLiteral("SELECT count(*) FROM T_OPE_ANALYZE_WK")).toInt();
}

void OutputAnalyzeScreenTest::writeTemplate(const QString& name) const
{
    // The screen looks for its template by name under files/ in the program folder, and the name
    // depends on benchmark and mode. A run that doesn't find it ends in the output error.
    spreadsheet::test::writeSmallTemplate(m_fixture->folder().file(QStringLiteral("files/") + name));
}

// An empty date is reported by name under エラー, with the first date taking precedence; a text that
// is no date gets one message for both ends, under 入力エラー.
void OutputAnalyzeScreenTest::periodCheckStopsTheRun_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("shown");

    QTest::newRow("first date empty") << ""
                                      << "2025/06/01"
                                      << "エラー|手術日：開始年月日を入力してください。";
    QTest::newRow("last date empty") << "2025/01/01"
                                     << ""
                                     << "エラー|手術日：終了年月日を入力してください。";
    QTest::newRow("both empty: the first is named") << ""
                                                    << ""
                                                    << "エラー|手術日：開始年月日を入力してください。";
    QTest::newRow("no date") << "2025/13/01"
                             << "2025/06/01"
                             << "入力エラー|手術日を正しく入力してください。";
    QTest::newRow("last date no date") << "2025/01/01"
                                       << "6月1日"
                                       << "入力エラー|手術日を正しく入力してください。";
    QTest::newRow("reversed period") << "2025/06/02"
                                     << "2025/06/01"
                                     << "エラー|手術日：開始年月日＜終了年月日を入力して下さい。";
}

// The period is checked before the question: nothing is counted, no file is asked for.
void OutputAnalyzeScreenTest::periodCheckStopsTheRun()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, shown);
    // Everything a full run needs is in place, including an answer and a file name. If the period
    // check let a run through, it would show as extra log entries, counted rows and a file, and
    // not be stopped by some other obstacle.
    seed(*m_fixture->data(), 0);
    writeTemplate();
    auto* screen = open();
    child<common::DateField>(screen, "opeDateFrom")->setText(from);
    child<common::DateField>(screen, "opeDateTo")->setText(to);
    m_prompter->answers = {true};
    m_prompter->files = {m_out.filePath(QStringLiteral("out.xlsx"))};

    click(screen, "output");
    QCOMPARE(m_prompter->log(), QStringList{shown});
    QCOMPARE(countedOperations(), 0);
    QVERIFY(QDir(m_out.path()).isEmpty());
    QVERIFY(!screen->failed());
}

void OutputAnalyzeScreenTest::inUseRefusal_data()
{
    QTest::addColumn<QString>("lockHolder");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("another user edits a record")
        << "N001"
        << QStringList{QStringLiteral(
               "エラー|[看護 花子 ]さんが手術データを操作中のため、[統計解析]は現在使用できません」")};
    QTest::newRow("the user's own lock") << "D001" << QStringList{};
}

void OutputAnalyzeScreenTest::inUseRefusal()
{
    QFETCH(QString, lockHolder);
    QFETCH(QStringList, shown);
    // Both rows use the same holder name and differ in the user id alone, so it is the id that
    // decides whether the lock is the user's own.
    test::insertRecordLock(*m_fixture->data(), lockHolder, QStringLiteral("看護 花子"),
                           QStringLiteral("10.0.0.9"), 0);
    auto* screen = open();
    QCOMPARE(m_prompter->log(), shown);
    for (const char* name : kRefusable)
        QCOMPARE(child<QPushButton>(screen, name)->isEnabled(), shown.isEmpty());
    // Refused or not, the user can go back.
    QVERIFY(child<QPushButton>(screen, "returnButton")->isEnabled());
}

void OutputAnalyzeScreenTest::pickersLeaveTheScreenUsable_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("firstEntry");

    QTest::newRow("surgeons") << QByteArray("surgeonsChoose") << "絞り込み条件：執刀医"
                              << "外科 太郎";
    QTest::newRow("wards") << QByteArray("wardsChoose") << "絞り込み条件：病棟"
                           << "東病棟";
    QTest::newRow("procedures") << QByteArray("proceduresChoose") << "絞り込み条件：手術手技"
                                << "APPY";
}

void OutputAnalyzeScreenTest::pickersLeaveTheScreenUsable()
{
    QFETCH(QByteArray, button);
    QFETCH(QString, title);
    QFETCH(QString, firstEntry);
    seed(*m_fixture->data());
    auto* screen = open();
    click(screen, button.constData());
    auto* picker = screen->findChild<common::ConditionPicker*>();
    // That control is back here with the picker still visible shows that it isn't run by exec(),
    // which would hold up the click until the picker closed.
    QVERIFY(picker && picker->isVisible());
    QCOMPARE(picker->windowModality(), Qt::NonModal);
    QVERIFY(!picker->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(picker->findChild<QLabel*>() && picker->findChild<QLabel*>()->text() == title);
    QCOMPARE(picker->list()->item(0)->text(), firstEntry);
}

// The names add their lengths and each gap adds a comma: 4 × 100 + 96 + 4 = 500 still fits, while
// 97 makes 501. With a sixth name of 5 characters the text is 506 long and the cut at 500 falls
// right before the fifth comma.
void OutputAnalyzeScreenTest::longChoiceLabel_data()
{
    QTest::addColumn<QList<int>>("nameLengths"); // one doctor per length; all of them are chosen
    QTest::addColumn<bool>("cut");

    // Names are at most 100 characters, as M_USER holds them.
    QTest::newRow("one name") << QList<int>{100} << false;
    QTest::newRow("500 with the commas") << QList<int>{100, 100, 100, 100, 96} << false;
    QTest::newRow("501 with the commas") << QList<int>{100, 100, 100, 100, 97} << true;
    QTest::newRow("cut before a comma") << QList<int>{100, 100, 100, 100, 96, 5} << true;
}

// The label shows at most 500 characters of the choice, wrapped at 480 pixels; the condition is the
// whole choice, so the picker opens again with every chosen entry marked.
void OutputAnalyzeScreenTest::longChoiceLabel()
{
    QFETCH(QList<int>, nameLengths);
    QFETCH(bool, cut);
    QStringList names;
    {
        const auto data = m_fixture->data();
        for (int i = 0; i < nameLengths.size(); ++i) {
            names << QChar(u'甲' + i) + QString(nameLengths[i] - 1, u'科');
            test::insertStaff(*data, {.id = QStringLiteral("D%1").arg(i), .name = names.last()});
        }
    }
    const QString choice = names.join(u',');
    auto* screen = open();

    click(screen, "surgeonsChoose");
    auto* picker = screen->findChild<common::ConditionPicker*>();
    click(picker, "selectAll");
    click(picker, "decide");
    // The limit of 500 counts the choice without the zero-width breaks. text() returns a copy, so
    // removing them leaves the label as it is.
    auto* label = child<QLabel>(screen, "surgeons");
    // Zero-width breaks after the commas aside, the label shows the choice.
    QCOMPARE(label->text().remove(QChar(0x200B)), cut ? choice.left(500) + QStringLiteral("……") : choice);
    // The window grows downwards until the label shows whole.
    QTRY_VERIFY(label->height() >= label->heightForWidth(label->width()));
    QCOMPARE(screen->width(), 640);
    // The decided picker may be deleted only once events are processed. Without this wait,
    // findChild below could return the old picker in place of the new one.
    QTRY_VERIFY(!screen->findChild<common::ConditionPicker*>());

    click(screen, "surgeonsChoose");
    picker = screen->findChild<common::ConditionPicker*>();
    // A cut label no longer holds the whole choice, so the full count shows that the selection
    // isn't read back from the label's text.
    QCOMPARE(picker->list()->selectedItems().size(), names.size());
}

// The template name follows benchmark and mode, and the period cell differs with the template: T1,
// R1 or Q1. An empty benchmark master doesn't stop a run: it puts the warning in front and leaves
// A4 empty, while the file is still written and opened.
void OutputAnalyzeScreenTest::runWritesTheWorkbook_data()
{
    QTest::addColumn<int>("benchmark");    // index in "指標"; also the kind of the benchmark rows
    QTest::addColumn<bool>("surgeonMode"); // "ｲﾝﾃﾞｯｸｽ別+医師別" chosen
    QTest::addColumn<bool>("withBenchmark");
    QTest::addColumn<QString>("openOutput"); // M_SYS_PC OPEN_OUTPUT; "none": no row
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QString>("periodCell");
    QTest::addColumn<QString>("firstCell"); // A4: the first line's first value
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("done");
    QTest::addColumn<QString>("warning"); // before the question; empty: none

    const QString orven = QStringLiteral("toukei_ORVEN.xlsx");
    QTest::newRow("opened") << 0 << false << true << "1" << orven << "T1"
                            << "APPY" << true << kDone << "";
    QTest::newRow("workstation says not to open") << 0 << false << true << "0" << orven << "T1"
                                                  << "APPY" << false << kDone << "";
    // A missing OPEN_OUTPUT row counts as permission to open, as 1 does; of the settings tried
    // here, 0 alone prevents it.
    QTest::newRow("workstation database without the key") << 0 << false << true << "none" << orven << "T1"
                                                          << "APPY" << true << kDone << "";
    // Warned before the file is chosen, with where the table is loaded; the completion is plain.
    QTest::newRow("benchmark master empty")
        << 0 << false << false << "1" << orven << "T1"
        << "" << true << kDone
        << "警告|"
           "指標マスタ（ORVEN）にデータがありません。このまま出力すると、統計表には手術手技ごとの行が出力さ"
           "れません。\nメニューの「指標(ORVEN)保守」の「指標一括取込」で公式の指標表を取り込んでください。";
    QTest::newRow("NHSN by surgeon") << 1 << true << true << "1"
                                     << "toukei_NHSN_d.xlsx"
                                     << "R1"
                                     << "外科 太郎" << true << kDone << "";
    // No screen loads the NHSN table.
    QTest::newRow("NHSN master empty")
        << 1 << false << false << "1"
        << "toukei_NHSN.xlsx"
        << "Q1"
        << "" << true << kDone
        << "警告|"
           "指標マスタ（NHSN）にデータがありません。このまま出力すると、統計表には手術手技ごとの行が出力され"
           "ません。\nシステム管理者に公式の指標表（NHSN）の取込を依頼してください。";
}

// The period's start values (this year from 1 January to today) and the chosen benchmark and mode
// make a run that writes the workbook where the user chose, then says so.
void OutputAnalyzeScreenTest::runWritesTheWorkbook()
{
    QFETCH(int, benchmark);
    QFETCH(bool, surgeonMode);
    QFETCH(bool, withBenchmark);
    QFETCH(QString, openOutput);
    QFETCH(QString, templateName);
    QFETCH(QString, periodCell);
    QFETCH(QString, firstCell);
    QFETCH(bool, opened);
    QFETCH(QString, done);
    QFETCH(QString, warning);
    // The index in the combo box and INDEX_KIND are the same number, so the seeded row belongs to
    // the benchmark chosen below.
    seed(*m_fixture->data(), withBenchmark ? benchmark : -1);
    writeTemplate(templateName);
    // UPDATE changes existing rows only, so the fixture's workstation database has to bring an
    // OPEN_OUTPUT row; deleting that row sets up the "none" case.
    if (openOutput == QLatin1String("none"))
        m_fixture->workstation()->exec(QStringLiteral("DELETE FROM M_SYS_PC WHERE SYS_CODE = 'OPEN_OUTPUT'"));
    else
        m_fixture->workstation()->exec(
            QStringLiteral("UPDATE M_SYS_PC SET SYS_SET = ? WHERE SYS_CODE = 'OPEN_OUTPUT'"), {openOutput});
    const QString target = m_out.filePath(QStringLiteral("統計.xlsx"));
    auto* screen = open();
    child<QComboBox>(screen, "benchmark")->setCurrentIndex(benchmark);
    child<QComboBox>(screen, "mode")->setCurrentIndex(surgeonMode ? 1 : 0);
    m_prompter->answers = {true};
    m_prompter->files = {target};

    // Has to exist before the click, because it notes which progress title is up at each log
    // entry.
    const test::ProgressWatch watch(*m_prompter);
    click(screen, "output");
    QStringList expected;
    if (!warning.isEmpty())
        expected << warning;
    expected << kAsk << kFileChoice;
    const qsizetype beforeProgress = expected.size();
    if (opened)
        expected << target + QStringLiteral("|");
    expected << done;
    QCOMPARE(m_prompter->log(), expected);
    // The progress window is up from the file choice on, until the completion message has been shown.
    QStringList bands(beforeProgress, QString());
    // There is one title per log entry. With a warning and an opened file the log has 5 entries,
    // so 3 are empty and 2 carry the title; with neither it has 3, split 2 and 1.
    bands += QStringList(expected.size() - beforeProgress, QStringLiteral("統計出力"));
    QCOMPARE(watch.bands, bands);
    QCOMPARE(test::visibleProgressBand(), QString());
    QVERIFY(QDir(m_fixture->folder().file(QStringLiteral("excel"))).exists());
    QCOMPARE(countedOperations(), 2);

    const spreadsheet::test::WorkbookDump workbook(target);
    QVERIFY2(workbook.problems().isEmpty(), qPrintable(workbook.problems().join(u'\n')));
    QCOMPARE(workbook.sheetNames().value(0), QStringLiteral("20250601"));
    QCOMPARE(workbook.value(QStringLiteral("20250601"), periodCell).toString(),
             QStringLiteral("対象日：2025/01/01～2025/06/01"));
    QCOMPARE(workbook.value(QStringLiteral("20250601"), QStringLiteral("A4")).toString(), firstCell);
    QVERIFY(!screen->failed());
}

// The file is chosen before the run: cancelling it counts nothing and writes nothing.
void OutputAnalyzeScreenTest::cancelledFileChoiceWritesNothing()
{
    seed(*m_fixture->data(), 0);
    writeTemplate();
    auto* screen = open();
    // No file is scripted, which stands for a cancelled choice; the log then ends with the file
    // choice, followed by neither completion nor error.
    m_prompter->answers = {true};

    click(screen, "output");
    QCOMPARE(m_prompter->log(), QStringList({kAsk, kFileChoice}));
    QCOMPARE(countedOperations(), 0);
    QVERIFY(!screen->failed());
}

// Without its template the workbook can't be written: the output error, and the screen stays.
void OutputAnalyzeScreenTest::missingTemplateIsAnOutputError()
{
    // The benchmark row keeps the empty-master warning out of the log, so the output error is the
    // only entry besides the question and the file choice.
    seed(*m_fixture->data(), 0);
    const QString target = m_out.filePath(QStringLiteral("out.xlsx"));
    auto* screen = open();
    m_prompter->answers = {true};
    m_prompter->files = {target};

    click(screen, "output");
    QCOMPARE(m_prompter->log(),
             QStringList({kAsk, kFileChoice,
                          QStringLiteral("出力エラー|Excel画面を開けませんでした。"
                                         "Excelを編集中の場合は閉じてからもう一度お試しください。")}));
    QVERIFY(!QFile::exists(target));
    QVERIFY(!screen->failed());
    QVERIFY(screen->isVisible());
}

// Widgets need a QApplication, which QTEST_MAIN creates when QtWidgets is in use;
// QTEST_GUILESS_MAIN would not do.
QTEST_MAIN(OutputAnalyzeScreenTest)
#include "tst_output_analyze_screen.moc"
