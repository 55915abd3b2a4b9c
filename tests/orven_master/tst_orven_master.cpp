/*
 * Plays a user's session on the ORVEN master screen and checks the prompts, the listed keys and
 * the stored rows along the way. A test queues file choices and answers in m_prompter, clicks a
 * button, and compares the prompter's log, whose entries read title|text. The prompter and the
 * database come from MasterScreenFixture, which init starts and cleanup ends around each test.
 * Rows or locks that a test needs must be stored before openScreen, since the screen reads them as
 * it opens.
 */
#include "db/IndexLoads.h"
#include "libs/orven_master/OrvenMasterScreen.h"
#include "master/MasterDriver.h"
#include "master/MasterScreenFixture.h"
#include "support/ProgramFolderFixture.h"
#include "support/ProgressWatch.h"
#include "support/RowsDigest.h"
#include "support/ScriptedPrompter.h"
#include "support/TextFit.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace kovra;
using namespace kovra::test;
using namespace kovra::test::master_driver;

namespace {
const QString kUser = QStringLiteral("U01");
// The time and the five rates are what the dialog writes; SIR_FLG and SUM_OPE_CD are read along to
// show that a save leaves them alone. INDEX-1 needs its quotes, or SQL would read a subtraction.
const QString kRates =
    QStringLiteral("SELECT OPE_TIME, \"INDEX-1\", INDEX0, INDEX1, INDEX2, INDEX3, SIR_FLG, "
                   "SUM_OPE_CD FROM M_INDEX WHERE INDEX_KIND = 0 AND OPE_CD = 'GAST-D'");
} // namespace

// "指標マスタ(ORVEN)保守" driven as a user drives it: the bulk import from a file, then corrections in
// its dialog, every box answered through the scripted prompter. The figures are made up for the test.
class OrvenMasterTest : public QObject, public test::MasterScreenFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void importThenCorrect();
    void refusedFileKeepsTheScreen_data();
    void refusedFileKeepsTheScreen();
    void unknownProcedureIsLoadedWithAWarning();
    void inUseRefusal();
    void everyTextFits();

private:
    orven_master::OrvenMasterScreen* openScreen();
    // Chooses a file of these bytes for "指標一括取込" and answers the question with Yes.
    void importFile(orven_master::OrvenMasterScreen* screen, const QByteArray& bytes);

    QTemporaryDir m_dir;
};

void OrvenMasterTest::init()
{
    startFixture();
}

void OrvenMasterTest::cleanup()
{
    endFixture();
}

orven_master::OrvenMasterScreen* OrvenMasterTest::openScreen()
{
    auto* screen = new orven_master::OrvenMasterScreen(screenParams(), m_fixture->folder());
    screen->open();
    return screen;
}

void OrvenMasterTest::importThenCorrect()
{
    const QString file = m_dir.filePath(QStringLiteral("orven_2025.csv"));
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("OPE_CD,OPE_TIME,SIR_FLG,INDEX-1,INDEX0,INDEX1,INDEX2,INDEX3,SUM_OPE_CD,ENDOSCOPE_FLG,"
              "ENDOSCOPE_INDEX\r\n"
              "GAST-D,240,1,0.5,1.5,2.5,3.5,4.5,GAST,TRUE,0\r\n"
              "APPY,60,0,,1,2,3,,,0,\r\n");
    // Closing writes out the buffered bytes; the screen opens the file by its path and could
    // otherwise find it empty or cut off.
    csv.close();

    auto* screen = openScreen();
    QCOMPARE(screen->size(), QSize(725, 300));
    QCOMPARE(child<QLabel>(screen, "titleBand")->text(), QStringLiteral("指標マスタ(ORVEN)保守"));
    // Procedures are not added or deleted by hand on this screen; the import decides which ones
    // are listed.
    QVERIFY(!screen->findChild<QPushButton*>(QStringLiteral("addButton")));
    QVERIFY(!screen->findChild<QPushButton*>(QStringLiteral("deleteButton")));
    QVERIFY(keys(*screen).isEmpty());

    // Cancelling the file choice says so; declining the question loads nothing.
    m_prompter->files = {QString(), file};
    // The two queued choices serve the two clicks: the empty path is the cancelled choice, the
    // real one leads to the question. No answer is queued, and the prompter then declines.
    click(screen, "importButton");
    click(screen, "importButton");
    QCOMPARE(m_prompter->log(),
             (QStringList{QStringLiteral("ﾌｧｲﾙ選択|"), QStringLiteral("情報|選択をキャンセルされました"),
                          QStringLiteral("ﾌｧｲﾙ選択|"),
                          QStringLiteral("確認|指標マスタ(ORVEN)情報を上書更新します。よろしいですか?")}));
    QCOMPARE(m_prompter->offered.last().filter, QStringLiteral("Csv (*.csv)"));
    QVERIFY(keys(*screen).isEmpty());

    m_prompter->shown.clear();
    m_prompter->files = {file};
    m_prompter->answers = {true};
    // The watch has to exist before the click, as the band is gone again once the import is over.
    const test::ProgressWatch watch(*m_prompter);
    click(screen, "importButton");
    QCOMPARE(m_prompter->log().last(), QStringLiteral("情報|データ取込が完了しました。"));
    QCOMPARE(watch.bands.last(), QStringLiteral("指標一括取込"));
    QCOMPARE(test::visibleProgressBand(), QString());
    // The file has GAST-D first, so the list does not follow the file's order.
    QCOMPARE(keys(*screen), (QStringList{QStringLiteral("APPY"), QStringLiteral("GAST-D")}));
    const auto recorded = db::index_loads::latest(*m_data, 0);
    QVERIFY(recorded);
    // The source recorded is the file name without its folder.
    QCOMPARE(recorded->source, QStringLiteral("orven_2025.csv"));
    QCOMPARE(recorded->rows, 2);

    m_prompter->shown.clear();
    // After the import no row is selected, so the change button has nothing to open.
    click(screen, "changeButton");
    QCOMPARE(m_prompter->log(), QStringList{QStringLiteral("エラー|手術手技が未選択です。")});

    auto* dialog = openFor(*screen, QStringLiteral("GAST-D"));
    QVERIFY(dialog);
    QCOMPARE(dialog->size(), QSize(610, 198));
    QCOMPARE(stored(dialog, QStringLiteral("OPE_CD")), QStringLiteral("GAST-D"));
    QCOMPARE(stored(dialog, QStringLiteral("INDEX-1")), QStringLiteral("0.5"));
    QCOMPARE(entry(dialog, "OPE_TIME")->text(), QStringLiteral("240"));
    QCOMPARE(dialog->focusWidget(), entry(dialog, "OPE_TIME"));

    // A refused entry keeps the dialog open; No closes it without writing.
    m_prompter->shown.clear();
    // 1.234 is within the range and fails on its third decimal; -0.5 below has one decimal and
    // fails on the range.
    type(dialog, "INDEX0", QStringLiteral("1.234"));
    click(dialog, "saveButton");
    QCOMPARE(m_prompter->log(),
             QStringList{QStringLiteral("入力エラー|SSI感染率0 を小数点２桁までで入力して下さい。")});
    QVERIFY(dialog->isVisible());
    m_prompter->shown.clear();
    type(dialog, "INDEX0", QStringLiteral("-0.5"));
    click(dialog, "saveButton");
    QCOMPARE(m_prompter->log(),
             QStringList{QStringLiteral("入力エラー|SSI感染率0 を０以上１００以下で入力して下さい。")});
    QVERIFY(dialog->isVisible());
    type(dialog, "INDEX0", QStringLiteral("0.5"));
    type(dialog, "INDEX2", QString());
    // Both entries pass now, so the save gets as far as the question, which has no queued answer
    // and so counts as No. The log still holds the range refusal, hence last().
    click(dialog, "saveButton");
    QCOMPARE(m_prompter->log().last(),
             QStringLiteral("確認|［手術手技 GAST-D] を更新します。よろしいですか?"));
    // The dialog may close only after click has returned, so QTRY_VERIFY keeps the event loop
    // running until it is gone.
    QTRY_VERIFY(!openDialog());
    QCOMPARE(test::rowsOf(*m_data, kRates), QStringList{QStringLiteral("240|0.5|1.5|2.5|3.5|4.5|1|GAST")});

    // Yes writes the six columns, an emptied entry as null.
    dialog = openFor(*screen, QStringLiteral("GAST-D"));
    // The reopened dialog starts from the stored row: INDEX2, emptied in the declined round, is
    // still 3.5 in the result, while OPE_TIME, emptied now, becomes null.
    type(dialog, "OPE_TIME", QString());
    type(dialog, "INDEX0", QStringLiteral("0.75"));
    type(dialog, "INDEX3", QStringLiteral("12.25"));
    m_prompter->answers = {true};
    click(dialog, "saveButton");
    QTRY_VERIFY(!openDialog());
    QCOMPARE(test::rowsOf(*m_data, kRates),
             QStringList{QStringLiteral("NULL|0.5|0.75|2.5|3.5|12.25|1|GAST")});
    // The save drops the selection, so a further change needs a new choice.
    QVERIFY(screen->selectedKey().isEmpty());
}

// QVERIFY returns from this helper only, not from the calling test. Truncate matters because the
// data rows share m_dir and thus the same orven.csv. Clearing shown makes the log begin with this
// import.
void OrvenMasterTest::importFile(orven_master::OrvenMasterScreen* screen, const QByteArray& bytes)
{
    const QString file = m_dir.filePath(QStringLiteral("orven.csv"));
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::WriteOnly | QIODevice::Truncate));
    csv.write(bytes);
    csv.close();
    m_prompter->shown.clear();
    m_prompter->files = {file};
    m_prompter->answers = {true};
    click(screen, "importButton");
}

// The column shown is the log entry that follows the question, as title|text: a refusal is
// reported only after the user has confirmed the overwrite.
void OrvenMasterTest::refusedFileKeepsTheScreen_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    const QByteArray heading = "OPE_CD,OPE_TIME,SIR_FLG,INDEX-1,INDEX0,INDEX1,INDEX2,INDEX3,SUM_OPE_CD,"
                               "ENDOSCOPE_FLG,ENDOSCOPE_INDEX\r\n";
    QTest::newRow("heading only") << heading << "取込対象|取込み対象の件数が０件です。";
    QTest::newRow("0 bytes") << QByteArray() << "エラー|形式が異なります。\nファイルが空です (0 バイト)。";
    QTest::newRow("negative rate")
        << heading + "APPY,60,0,,-50,2,3,,,0,\r\n"
        << "エラー|データ 1 行目の 5 項目目（INDEX0）: 0 以上 100 以下でない率「-50」は登録できません。";
}

// A refused file leaves the rows and the screen as they were: the user may choose a corrected file.
void OrvenMasterTest::refusedFileKeepsTheScreen()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    m_data->exec(QStringLiteral("INSERT INTO M_INDEX (INDEX_KIND, OPE_CD, INDEX_DETAIL, INDEX0) VALUES "
                                "(0, 'GAST-D', '99', 1.5)"));
    auto* screen = openScreen();
    importFile(screen, bytes);
    QCOMPARE(
        m_prompter->log(),
        (QStringList{QStringLiteral("ﾌｧｲﾙ選択|"),
                     QStringLiteral("確認|指標マスタ(ORVEN)情報を上書更新します。よろしいですか?"), shown}));
    QVERIFY(!screen->failed());
    QVERIFY(screen->isVisible());
    QCOMPARE(keys(*screen), QStringList{QStringLiteral("GAST-D")});
    QCOMPARE(m_data->scalar(QStringLiteral("SELECT count(*) FROM M_INDEX")).toInt(), 1);
}

// One new official code does not block the benchmark: it is loaded, and the completion says that the
// statistics will not use it.
void OrvenMasterTest::unknownProcedureIsLoadedWithAWarning()
{
    auto* screen = openScreen();
    importFile(screen, "OPE_CD,OPE_TIME,SIR_FLG,INDEX-1,INDEX0,INDEX1,INDEX2,INDEX3,SUM_OPE_CD,ENDOSCOPE_FLG,"
                       "ENDOSCOPE_INDEX\r\nAPPY,60,0,,1,2,3,,,0,\r\nNEWCD,60,0,,1,2,3,,,0,\r\n");
    // The completion and the warning share one box: its kind turns to warning, and the unknown
    // codes follow the completion text after a line break.
    QCOMPARE(m_prompter->shown.last().kind, QStringLiteral("warning"));
    QCOMPARE(m_prompter->log().last(),
             QStringLiteral(
                 "警告|データ取込が完了しました。\n手術手技マスタ（M_OPE）にない手術手技コードは統計には"
                 "使われません: データ 2 行目 OPE_CD「NEWCD」"));
    // Listed ahead of the procedures that M_OPE orders.
    QCOMPARE(keys(*screen), (QStringList{QStringLiteral("NEWCD"), QStringLiteral("APPY")}));
}

// While another user has a surgery record open, the screen names itself "ORVENマスタ保守" and offers
// neither the import nor the correction.
void OrvenMasterTest::inUseRefusal()
{
    // Stored before the screen opens, because the check runs as it opens and its message is the
    // first prompt logged.
    test::insertRecordLock(*m_data, QStringLiteral("B02"), QStringLiteral("乙川"), QStringLiteral("10.0.0.9"),
                           1);
    auto* screen = openScreen();
    QCOMPARE(m_prompter->log(),
             QStringList{QStringLiteral(
                 "エラー|[乙川 ]さんが手術データを操作中のため、[ORVENマスタ保守]は現在使用できません」")});
    QVERIFY(!child<QPushButton>(screen, "importButton")->isEnabled());
    QVERIFY(!child<QPushButton>(screen, "changeButton")->isEnabled());
    // The user can still leave the screen.
    QVERIFY(child<QPushButton>(screen, "returnButton")->isEnabled());
}

// "指標一括取込" and the other buttons keep their padding; no caption is cut.
void OrvenMasterTest::everyTextFits()
{
    auto* screen = openScreen();
    QCOMPARE(test::cutTexts(screen), QStringList());
}

// The screen is a widget, so this test needs the QApplication that QTEST_MAIN creates.
QTEST_MAIN(OrvenMasterTest)
#include "tst_orven_master.moc"
