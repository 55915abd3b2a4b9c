/*
 * Checks the main menu and its hand-over to the work screens. Cases that only look at the menu
 * build it on the stack; those that click through it take it from main_menu::main. Pressing a
 * button hides the menu and shows a screen whose params name the menu as parent, and a confirmed
 * return or a failing handler removes the screen and shows the menu again. Questions go to the
 * scripted prompter, so its answers have to be set before the step that asks.
 */
#include "app/WorkScreens.h"
#include "db/DbError.h"
#include "libs/common/Clock.h"
#include "libs/common/Screen.h"
#include "libs/main_menu/MainMenu.h"
#include "support/ProgramFolderFixture.h"
#include "support/ScreenDriver.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace kovra;

namespace {
// The lock rows are dated relative to this time, and the LOGOUT_TIME expected in endingTheSystem
// is the same time written out, so the two have to be changed together.
const QDateTime kNow(QDate(2026, 5, 20), QTime(17, 45));

// The visible work screen, whether only its frame is built or the whole screen.
common::Screen* openScreen(const main_menu::MainMenu* menu)
{
    return test::visibleWindow<common::Screen>(menu);
}

// Writes one character per button in index order, so the first character belongs to button(0). A
// failed comparison then shows at a glance which buttons differ.
QString enabledPattern(const main_menu::MainMenu& menu)
{
    QString pattern;
    for (int i = 0; i < common::kScreenCount; ++i)
        pattern += menu.button(i)->isEnabled() ? u'1' : u'0';
    return pattern;
}
} // namespace

class MainMenuTest : public QObject {
    Q_OBJECT

private slots:
    // The menus from main_menu::main are plain pointers that the cases never delete. Menus on the
    // stack are already gone when this runs.
    void cleanup() { test::deleteWindows(); }
    void buttonsFollowPermissions_data();
    void buttonsFollowPermissions();
    void titleBandNamesTheUser();
    void endingTheSystem_data();
    void endingTheSystem();
    void screenOpensWhereMenuStoodAndReturns();
    void failingHandlerBringsMenuBack();
};

// Buttons 1–13 as a pattern of enabled (1) and disabled (0).
void MainMenuTest::buttonsFollowPermissions_data()
{
    // The lacks flags are refusals: true takes a right away. Input governs buttons 1 and 2,
    // statistics and export together 3 and 4, and master the nine from 5 to 13.
    QTest::addColumn<bool>("dataPresent");
    QTest::addColumn<bool>("staffRow");
    QTest::addColumn<QList<bool>>("lacks"); // input, statistics, export, master
    QTest::addColumn<QString>("pattern");

    QTest::newRow("every permission")
        << true << true << QList<bool>{false, false, false, false} << "1111111111111";
    QTest::newRow("only master") << true << true << QList<bool>{true, true, true, false} << "0000111111111";
    QTest::newRow("only input") << true << true << QList<bool>{false, true, true, true} << "1100000000000";
    QTest::newRow("statistics and export")
        << true << true << QList<bool>{true, false, false, true} << "0011000000000";
    QTest::newRow("no permission") << true << true << QList<bool>{true, true, true, true} << "0000000000000";
    // The list is empty because there is no row to fill from it. A user without a staff row gets
    // no button at all.
    QTest::newRow("no staff row") << true << false << QList<bool>{} << "0000000000000";
    // Full permissions don't help without the database: only the eleventh button, button(10),
    // stays enabled.
    QTest::newRow("data database missing")
        << false << true << QList<bool>{false, false, false, false} << "0000000000100";
}

// The same ID, U01, goes into the staff row and into the menu, which is how the row's permissions
// reach the buttons.
void MainMenuTest::buttonsFollowPermissions()
{
    QFETCH(bool, dataPresent);
    QFETCH(bool, staffRow);
    QFETCH(QList<bool>, lacks);
    QFETCH(QString, pattern);

    test::ProgramFolderFixture fixture;
    // Also protects the at() calls, which must not run on the empty list of the "no staff row"
    // case.
    if (staffRow)
        test::insertStaff(*fixture.data(), {.id = QStringLiteral("U01"),
                                            .lacksInput = lacks.at(0),
                                            .lacksStatistics = lacks.at(1),
                                            .lacksExport = lacks.at(2),
                                            .lacksMaster = lacks.at(3)});
    // Removed after the insert, which needs the file. The menu is still built with the connection
    // string and has to cope with the missing database.
    if (!dataPresent)
        QVERIFY(QFile::remove(fixture.dataPath()));

    // Never shown: isEnabled gives the same answer for a hidden menu.
    main_menu::MainMenu menu(fixture.connectionString(), QStringLiteral("U01"), QStringLiteral("利用者"),
                             QStringLiteral("+0+0"), &app::openWorkScreen);
    QCOMPARE(enabledPattern(menu), pattern);
    QCOMPARE(menu.size(), QSize(800, 484));
    QCOMPARE(menu.button(10)->text(), QStringLiteral("システム設定"));
}

void MainMenuTest::titleBandNamesTheUser()
{
    test::ProgramFolderFixture fixture;
    main_menu::MainMenu menu(fixture.connectionString(), QStringLiteral("U01"), QStringLiteral("高橋 健太郎"),
                             QStringLiteral("+0+0"), &app::openWorkScreen);
    // A child counts as visible only once its window is shown, and the geometry checks below need
    // the final layout.
    menu.show();
    auto* band = menu.findChild<QLabel*>(QStringLiteral("titleBand"));
    QCOMPARE(band->text(), QStringLiteral("ＫＯＶＲＡ－RIR４"));
    // Searched below the band and not below the menu, so the label has to be part of the band.
    auto* user = band->findChild<QLabel*>(QStringLiteral("loggedInUser"));
    QVERIFY(user);
    QVERIFY(user->isVisible());
    // Only the end is compared; what stands before the name is left open.
    QVERIFY(user->text().endsWith(QStringLiteral("高橋 健太郎")));
    // White on the band's dark blue, at its right end.
    QCOMPARE(user->palette().color(QPalette::WindowText), QColor(Qt::white));
    QVERIFY(user->geometry().left() > band->width() / 2);
    QVERIFY(user->geometry().right() < band->width());
}

void MainMenuTest::endingTheSystem_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("cancel") << false;
    QTest::newRow("ok") << true;
}

// Ending the system closes both open login rows of U01 and leaves the one of U02: 2 closed and 1
// open after OK, 0 and 3 after cancel.
void MainMenuTest::endingTheSystem()
{
    QFETCH(bool, answer);
    test::ProgramFolderFixture fixture;
    {
        auto data = fixture.data();
        test::insertStaff(*data, {.id = QStringLiteral("U01")});
        // The two rows of U01 differ in address and age, one hour against three days, so neither
        // may limit which rows are closed.
        test::insertLoginLock(*data, QStringLiteral("U01"), QStringLiteral("利用者"),
                              QStringLiteral("10.0.0.5"), kNow.addSecs(-3600));
        test::insertLoginLock(*data, QStringLiteral("U01"), QStringLiteral("利用者"),
                              QStringLiteral("10.0.0.9"), kNow.addDays(-3));
        // Shares its address with the row before, so closing rows by address instead of by user
        // would give a wrong count.
        test::insertLoginLock(*data, QStringLiteral("U02"), QStringLiteral("他者"),
                              QStringLiteral("10.0.0.9"), kNow.addSecs(-60));
    }
    test::ScriptedPrompter prompter;
    prompter.answers = {answer};
    // Fixed so that the logout time can be matched to the second in the query below.
    const common::FixedClock clock(kNow);
    const common::ScopedClock useClock(clock);
    auto* menu = main_menu::main(fixture.connectionString(), QStringLiteral("U01"), QStringLiteral("利用者"),
                                 QStringLiteral("+0+0"), &app::openWorkScreen);

    test::click(menu, "endButton");
    QCOMPARE(prompter.log(), QStringList{QStringLiteral("確認|システムを終了します。よろしいですか？")});
    // The pointer is read after OK too, so the menu must be hidden by then but still exist.
    QCOMPARE(menu->isVisible(), !answer);
    auto data = fixture.data();
    QCOMPARE(data->scalar(QStringLiteral("SELECT count(*) FROM T_LOCK_LOGIN WHERE LOGOUT_TIME = ?"),
                          {QStringLiteral("2026-05-20 17:45:00")})
                 .toInt(),
             answer ? 2 : 0);
    QCOMPARE(
        data->scalar(QStringLiteral("SELECT count(*) FROM T_LOCK_LOGIN WHERE LOGOUT_TIME IS NULL")).toInt(),
        answer ? 1 : 3);
}

// Opens a screen, refuses the return once and then accepts it. The screen takes over the menu's
// position, while the menu comes back to its own.
void MainMenuTest::screenOpensWhereMenuStoodAndReturns()
{
    test::ProgramFolderFixture fixture;
    test::ScriptedPrompter prompter;
    auto* menu =
        main_menu::main(fixture.connectionString(), QStringLiteral("system"),
                        QStringLiteral("システム管理者"), QStringLiteral("+120+80"), &app::openWorkScreen);
    QCOMPARE(menu->get_top_position(), QStringLiteral("+120+80"));

    QTest::mouseClick(menu->button(2), Qt::LeftButton);
    auto* screen = openScreen(menu);
    QVERIFY(screen);
    QVERIFY(!menu->isVisible());
    QCOMPARE(screen->get_top_position(), QStringLiteral("+120+80"));
    QCOMPARE(screen->size(), QSize(640, 340));
    QCOMPARE(screen->windowTitle(), QStringLiteral("KOVRA-ZAD4"));
    QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("titleBand"))->text(), QStringLiteral("統計解析"));
    // The screen returns to the menu it was given here as parent.
    QCOMPARE(screen->params().parent, menu);

    // Moved away from +120+80, so the last position check shows that the menu doesn't follow the
    // screen.
    screen->move(300, 200);
    prompter.answers = {false};
    test::click(screen, "returnButton");
    // After "no" the very same screen is still open and the menu stays hidden.
    QCOMPARE(openScreen(menu), screen);
    QVERIFY(!menu->isVisible());

    prompter.answers = {true};
    screen->close(); // the close box runs the same return step
    QTRY_VERIFY(!openScreen(menu));
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->get_top_position(), QStringLiteral("+120+80"));
    // Two equal entries: one from the return button, one from the close box.
    QCOMPARE(prompter.log(), QStringList(2, QStringLiteral("確認|メニューへ戻ります。よろしいですか？")));
}

void MainMenuTest::failingHandlerBringsMenuBack()
{
    test::ProgramFolderFixture fixture;
    test::ScriptedPrompter prompter;
    auto* menu =
        main_menu::main(fixture.connectionString(), QStringLiteral("system"),
                        QStringLiteral("システム管理者"), QStringLiteral("+0+0"), &app::openWorkScreen);
    QTest::mouseClick(menu->button(4), Qt::LeftButton);
    auto* screen = openScreen(menu);
    QVERIFY(screen);

    bool reachedAfterFailure = false;
    // guard runs the function, catches the DbError and reports it, so the exception doesn't reach
    // this test. The throw leaves the function at once and the flag stays false.
    screen->guard([&] {
        throw db::DbError(QStringLiteral("disk I/O error"));
        reachedAfterFailure = true;
    });
    QVERIFY(!reachedAfterFailure);
    QCOMPARE(prompter.log(),
             QStringList{QStringLiteral("入力エラー|エラーが発生しました。\ndisk I/O error")});
    // Polled, because the screen may go away only once the event loop runs.
    QTRY_VERIFY(!openScreen(menu));
    QVERIFY(menu->isVisible());

    // The menu keeps working.
    QTest::mouseClick(menu->button(5), Qt::LeftButton);
    // A second screen opens from the same menu, so the failed one has left nothing behind that
    // blocks it.
    QVERIFY(openScreen(menu));
    QCOMPARE(openScreen(menu)->findChild<QLabel*>(QStringLiteral("titleBand"))->text(),
             QStringLiteral("患者マスタ保守"));
}

QTEST_MAIN(MainMenuTest)
#include "tst_main_menu.moc"
