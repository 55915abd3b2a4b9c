/*
 * Drives the search screen's list output from the button click to the finished workbook, using
 * scripted dialogs, a fixed clock and a fixture database. Each table row sets the confirmation
 * answer, the file choice and the presence of the template, and names the exact sequence of boxes
 * and the record count to expect. init() builds the fixture, prompter, menu and clock setting anew
 * for every row, and the test then creates the screen on top of them. The output folder outlives a
 * row, so the old workbook is removed before each one.
 */
#include "WorkbookDump.h"
#include "libs/common/Clock.h"
#include "libs/search_ope/ResultModel.h"
#include "libs/search_ope/SearchOpeScreen.h"
#include "support/ProgramFolderFixture.h"
#include "support/ProgressWatch.h"
#include "support/ScreenDriver.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace kovra;
using kovra::test::child;
using kovra::test::click;
using spreadsheet::test::WorkbookDump;

namespace {

const QDateTime kNow(QDate(2025, 6, 1), QTime(9, 0, 0));
constexpr int kRecords = 5;
// Expected boxes are written the way shown() joins them, kind|title|text. A trailing bar with
// nothing after it means an empty text, as with the file dialog.
const QString kQuestion = QStringLiteral("ask|確認|出力します。よろしいですか?");
const QString kFileDialog = QStringLiteral("file|名前を付けて保存|");
const QString kDone = QStringLiteral("information|一覧出力完了|一覧出力が完了しました。");

// Five records of one patient in hospital, pages of two.
void seed(db::Connection& data)
{
    data.exec(
        QStringLiteral("UPDATE M_SYSTEM SET SYS_VALUES = '2' WHERE SYS_KBN = 1 AND SYS_KEY = 'SEARCH_LEN'"));
    test::insertWard(data, QStringLiteral("W01"), QStringLiteral("東病棟"));
    test::insertStaff(data, {.id = QStringLiteral("D001"), .name = QStringLiteral("外科 太郎")});
    test::insertPatient(data, QStringLiteral("0000000001"), QStringLiteral("山田 花子"), QDate(1960, 5, 1),
                        QStringLiteral("F"));
    // With two rows to a page the screen holds 2 of the 5 records, so a workbook made from the
    // visible page would be three records short.
    for (int day = 1; day <= kRecords; ++day)
        test::insertSurgery(data, {.opeDate = QDate(2025, 4, day)});
}

} // namespace

class ListOutputScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listOutputCourse_data();
    void listOutputCourse();

private:
    QStringList shown() const;

    std::unique_ptr<test::ProgramFolderFixture> m_fixture;
    std::unique_ptr<test::ScriptedPrompter> m_prompter;
    std::unique_ptr<QWidget> m_menu;
    common::FixedClock m_clock{kNow};
    std::unique_ptr<common::ScopedClock> m_useClock;
    // Deleted in cleanup(). The QPointer turns null when the screen is destroyed, so deleting
    // through it does nothing if the screen is already gone or was never made.
    QPointer<search_ope::SearchOpeScreen> m_screen;
    QTemporaryDir m_out;
};

void ListOutputScreenTest::init()
{
    m_fixture = std::make_unique<test::ProgramFolderFixture>();
    seed(*m_fixture->data());
    m_prompter = std::make_unique<test::ScriptedPrompter>();
    m_menu = std::make_unique<QWidget>();
    m_useClock = std::make_unique<common::ScopedClock>(m_clock);
    // m_out is kept from row to row; a workbook left by the first row would fail the later rows
    // that expect no file.
    QFile::remove(m_out.filePath(QStringLiteral("list.xlsx")));
}

// Qt Test calls this after each row, also when a check has left the test function early. The
// screen goes first, while the clock, menu, prompter and fixture it was built with still exist.
void ListOutputScreenTest::cleanup()
{
    delete m_screen;
    m_useClock.reset();
    m_menu.reset();
    m_prompter.reset();
    m_fixture.reset();
}

QStringList ListOutputScreenTest::shown() const
{
    QStringList entries;
    for (const test::ScriptedPrompter::Shown& entry : m_prompter->shown)
        entries << entry.kind + u'|' + entry.title + u'|' + entry.text;
    return entries;
}

void ListOutputScreenTest::listOutputCourse_data()
{
    QTest::addColumn<bool>("templateInstalled"); // the template lies in files/
    QTest::addColumn<QString>("prefCd");         // typed after the search, not searched again
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("fileChosen");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("rows"); // records in the workbook; -1: no file
    // The boxes shown over the progress window: every message after the file was chosen.
    QTest::addColumn<int>("overProgress");

    QTest::newRow("every match, not the page nor the tick")
        << true << QString() << QList<bool>{true} << true << QStringList{kQuestion, kFileDialog, kDone}
        << kRecords << 1;
    QTest::newRow("declined: no dialog")
        << true << QString() << QList<bool>{false} << true << QStringList{kQuestion} << -1 << 0;
    QTest::newRow("dialog cancelled")
        << true << QString() << QList<bool>{true} << false << QStringList{kQuestion, kFileDialog} << -1 << 0;
    // The search has already shown two rows, yet the typed 9999 fits no patient, so the output
    // goes by the conditions as they stand at the click.
    QTest::newRow("no match: the notice first, nothing asked, no file")
        << true << QStringLiteral("9999") << QList<bool>{true} << true
        << QStringList{QStringLiteral("information|情報|検索条件に該当する手術情報がありません。")} << -1
        << 0;
    QTest::newRow("template missing: the workbook error")
        << false << QString() << QList<bool>{true} << true
        << QStringList{kQuestion, kFileDialog,
                       QStringLiteral(
                           "error|出力エラー|Excel画面を開けませんでした。Excelを編集中の場合は閉じてからも"
                           "う一度お試しください。")}
        << -1 << 1;
}

void ListOutputScreenTest::listOutputCourse()
{
    QFETCH(bool, templateInstalled);
    QFETCH(QString, prefCd);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, fileChosen);
    QFETCH(QStringList, expected);
    QFETCH(int, rows);
    QFETCH(int, overProgress);
    const QString name = QStringLiteral("手術一覧出力.xlsx");
    if (templateInstalled)
        QVERIFY(QFile::copy(QStringLiteral(LIST_TEMPLATES) + u'/' + name,
                            m_fixture->folder().file(QStringLiteral("files/") + name)));
    // No program opens the finished workbook here.
    m_fixture->workstation()->exec(
        QStringLiteral("UPDATE M_SYS_PC SET SYS_SET = '0' WHERE SYS_CODE = 'OPEN_OUTPUT'"));

    m_screen = new search_ope::SearchOpeScreen({m_fixture->connectionString(), QStringLiteral("D001"),
                                                QStringLiteral("外科 太郎"), QStringLiteral("0"), QString(),
                                                QStringLiteral("+10+20"), nullptr, m_menu.get()},
                                               m_fixture->folder());
    m_screen->show();
    click(m_screen, "search");
    QCOMPARE(m_screen->model()->rows().size(), 2);
    // Both rows of the page are ticked, so an output limited to the ticks would write 2 records
    // instead of 5.
    m_screen->model()->setAllTicks(true);
    test::type(m_screen, "prefCd", prefCd);

    const QString target = m_out.filePath(QStringLiteral("list.xlsx"));
    m_prompter->answers = answers;
    if (fileChosen)
        m_prompter->files = {target};
    // The watch has to exist before the click, since the boxes appear while click() runs.
    const test::ProgressWatch watch(*m_prompter);
    click(m_screen, "outputList");
    QCOMPARE(shown(), expected);
    // The progress window is up before the work and closes only after the output's last message.
    QStringList bands(expected.size() - overProgress, QString());
    // For the first row that is 3 boxes less 1: two blank bands for the question and the file
    // dialog, then one 一覧出力 for the closing message.
    bands += QStringList(overProgress, QStringLiteral("一覧出力"));
    QCOMPARE(watch.bands, bands);
    QCOMPARE(test::visibleProgressBand(), QString());
    QVERIFY(!m_screen->failed());
    QCOMPARE(QFile::exists(target), rows >= 0);
    if (rows < 0)
        return;
    const WorkbookDump dump(target);
    const QString sheet = dump.sheetNames().value(0);
    // One row lies above the records, so 5 records end in A6 and A7 must be empty.
    QVERIFY(dump.value(sheet, QStringLiteral("A%1").arg(rows + 1)).isValid());
    QVERIFY(!dump.value(sheet, QStringLiteral("A%1").arg(rows + 2)).isValid());
}

QTEST_MAIN(ListOutputScreenTest)
#include "tst_list_output_screen.moc"
