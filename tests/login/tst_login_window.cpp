/*
 * Starts the program through app::start on a fixture's program folder and checks what the user
 * gets: a login window, a message or the main menu. The cases store an administrator password
 * first, unless the first-start question is the subject, then create a prompter and a guard and
 * start. A result of std::nullopt goes with a visible login window; a number means start-up ended
 * without one. Key strokes and clicks then go to widgets found by object name, and the outcome is
 * read from the visible windows, the prompter's log and the database.
 */
#include "app/Program.h"
#include "db/AdminPassword.h"
#include "db/Passwords.h"
#include "db/Settings.h"
#include "libs/common/Clock.h"
#include "libs/common/InstanceGuard.h"
#include "libs/login/LoginWindow.h"
#include "libs/main_menu/MainMenu.h"
#include "support/ProgramFolderFixture.h"
#include "support/ScreenDriver.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

using namespace kovra;
using kovra::test::child;
using kovra::test::click;
using kovra::test::deleteWindows;
using kovra::test::visibleWindow;

namespace {
// Shared by set-up and typing: the Enter case types the same constant that it stored, so the two
// can't drift apart.
const QString kAdminPassword = QStringLiteral("adm!n-pass");

// A fresh UUID per call keeps a guard from meeting one held by another test process. Two guards
// compete only when the same returned text is given to both, as in secondCopyExitsWithMinusOne.
QString uniqueGuardName()
{
    return QStringLiteral("kovra-test-") + QUuid::createUuid().toString(QUuid::Id128);
}
} // namespace

// Qt Test runs the private slots as cases in declaration order. A slot ending in _data isn't a
// case itself but supplies the rows for the slot it is named after.
class LoginWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after failed cases and after each data row too. A failing check returns from its slot
    // at once and leaves windows open, which visibleWindow could find in the next case.
    void cleanup() { deleteWindows(); }
    void secondCopyExitsWithMinusOne();
    void firstStartAsksForAdministratorPassword();
    void staffLoginOpensMenuWhereLoginStood();
    void refusedLoginKeepsWindow();
    void enterMovesFromIdToPasswordAndLogsIn();
    void upgradeOfferedInsteadOfLogin_data();
    void upgradeOfferedInsteadOfLogin();
    void failureInHandlerEndsLoginWindow();
};

// The first guard already holds the name, so starting with the second one has to give -1, one
// message and no login window.
void LoginWindowTest::secondCopyExitsWithMinusOne()
{
    test::ProgramFolderFixture fixture;
    db::admin_password::set(fixture.folder(), kAdminPassword);
    const QString name = uniqueGuardName();
    common::InstanceGuard first(name);
    QVERIFY(first.acquire());
    // A spy records only signals sent after it was made, so it has to exist before the second copy
    // starts.
    QSignalSpy raised(&first, &common::InstanceGuard::raiseRequested);

    test::ScriptedPrompter prompter;
    common::InstanceGuard second(name);
    QCOMPARE(app::start(fixture.folder(), second), std::optional(-1));
    QCOMPARE(prompter.log(), QStringList{QStringLiteral("エラー|すでにKOVRA4が起動しています")});
    // Polled, because the request may need the event loop to reach the first guard.
    QTRY_COMPARE(raised.count(), 1);
    QVERIFY(!visibleWindow<login::LoginWindow>());
}

// With no administrator password stored, start-up asks for one and has it confirmed. The pair
// "one" and "two" differs and brings the error message; the pair "secret" and "secret" is stored.
void LoginWindowTest::firstStartAsksForAdministratorPassword()
{
    test::ProgramFolderFixture fixture;
    test::ScriptedPrompter prompter;
    prompter.secrets = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("secret"),
                        QStringLiteral("secret")};
    common::InstanceGuard guard(uniqueGuardName());

    QCOMPARE(app::start(fixture.folder(), guard), std::nullopt);
    QVERIFY(prompter.showed(QStringLiteral("入力エラー"), QStringLiteral("パスワードが一致しません。")));
    // An empty list shows that all four entries were taken, so the mismatch led to a second round.
    QVERIFY(prompter.secrets.isEmpty());
    QVERIFY(db::admin_password::isSet(fixture.folder()));
    QVERIFY(db::admin_password::matches(fixture.folder(), QStringLiteral("secret")));
    QVERIFY(!QFile(db::admin_password::settingsFile(fixture.folder())).readAll().contains("secret"));
    QVERIFY(visibleWindow<login::LoginWindow>());
}

void LoginWindowTest::staffLoginOpensMenuWhereLoginStood()
{
    test::ProgramFolderFixture fixture;
    db::admin_password::set(fixture.folder(), kAdminPassword);
    // The row holds a hash of pw1 while the test types pw1 itself, so login has to check the typed
    // text against the hash.
    test::insertStaff(*fixture.data(), {.id = QStringLiteral("D001"),
                                        .name = QStringLiteral("外科 太郎"),
                                        .storedPassword = db::passwords::hash(QStringLiteral("pw1"))});
    test::ScriptedPrompter prompter;
    common::InstanceGuard guard(uniqueGuardName());
    QCOMPARE(app::start(fixture.folder(), guard), std::nullopt);

    auto* window = visibleWindow<login::LoginWindow>();
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(530, 220));
    QCOMPARE(window->windowTitle(), QStringLiteral("KOVRA-ZAD4"));
    QCOMPARE(child<QLabel>(window, "versionLabel")->text(), QStringLiteral("Ver 4.0.1"));
    // Moved before logging in, so that the menu's position can be traced to this window: move(40,
    // 30) comes back as "+40+30", x first.
    window->move(40, 30);
    QTest::keyClicks(child<QLineEdit>(window, "idField"), QStringLiteral("D001"));
    QTest::keyClicks(child<QLineEdit>(window, "passwordField"), QStringLiteral("pw1"));
    click(window, "loginButton");

    auto* menu = visibleWindow<main_menu::MainMenu>();
    QVERIFY(menu);
    QCOMPARE(menu->get_top_position(), QStringLiteral("+40+30"));
    QCOMPARE(menu->params().userName, QStringLiteral("外科 太郎"));
    QVERIFY(!visibleWindow<login::LoginWindow>());
    QVERIFY(prompter.shown.isEmpty());
    // This case adds no lock row itself; the one counted comes from the login.
    QCOMPARE(fixture.data()
                 ->scalar(QStringLiteral("SELECT count(*) FROM T_LOCK_LOGIN WHERE USER_CODE = 'D001'"))
                 .toInt(),
             1);
}

// X999 is never inserted and the password stays empty. The message doesn't tell which of the two
// was wrong.
void LoginWindowTest::refusedLoginKeepsWindow()
{
    test::ProgramFolderFixture fixture;
    db::admin_password::set(fixture.folder(), kAdminPassword);
    test::ScriptedPrompter prompter;
    common::InstanceGuard guard(uniqueGuardName());
    QCOMPARE(app::start(fixture.folder(), guard), std::nullopt);

    auto* window = visibleWindow<login::LoginWindow>();
    auto* id = child<QLineEdit>(window, "idField");
    QTest::keyClicks(id, QStringLiteral("X999"));
    click(window, "loginButton");
    QCOMPARE(prompter.log(), QStringList{QStringLiteral("情報|ID／パスワードに誤りがあります。")});
    // Comparing pointers shows that the same window stayed, not that a new one was opened; the
    // typed ID is kept as well.
    QCOMPARE(visibleWindow<login::LoginWindow>(), window);
    QCOMPARE(id->text(), QStringLiteral("X999"));
}

// Logs in as "system", for which this case inserts no staff row; the administrator password is
// what lets it in.
void LoginWindowTest::enterMovesFromIdToPasswordAndLogsIn()
{
    test::ProgramFolderFixture fixture;
    db::admin_password::set(fixture.folder(), kAdminPassword);
    test::ScriptedPrompter prompter;
    common::InstanceGuard guard(uniqueGuardName());
    QCOMPARE(app::start(fixture.folder(), guard), std::nullopt);

    auto* window = visibleWindow<login::LoginWindow>();
    // A widget has focus only while its window is active, so the focus check below depends on
    // this.
    window->activateWindow();
    auto* id = child<QLineEdit>(window, "idField");
    auto* password = child<QLineEdit>(window, "passwordField");
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QTest::keyClicks(id, QStringLiteral("system"));
    QTest::keyClick(id, Qt::Key_Return);
    QTRY_VERIFY(password->hasFocus());
    QTest::keyClicks(password, kAdminPassword);
    QTest::keyClick(password, Qt::Key_Return);

    auto* menu = visibleWindow<main_menu::MainMenu>();
    QVERIFY(menu);
    QCOMPARE(menu->params().userName, QStringLiteral("システム管理者"));
    for (int i = 0; i < common::kScreenCount; ++i)
        QVERIFY(menu->button(i)->isEnabled());
    // Unlike the staff login above, this one leaves no lock row for anyone.
    QCOMPARE(fixture.data()->scalar(QStringLiteral("SELECT count(*) FROM T_LOCK_LOGIN")).toInt(), 0);
}

void LoginWindowTest::upgradeOfferedInsteadOfLogin_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

// A data database at 4.0.0 brings a question in place of the login window. Both answers end
// start-up with 0, but only "yes" writes the backup, raises the version to 4.0.1 and adds the
// closing message.
void LoginWindowTest::upgradeOfferedInsteadOfLogin()
{
    QFETCH(bool, answer);
    test::ProgramFolderFixture fixture;
    db::admin_password::set(fixture.folder(), kAdminPassword);
    {
        // The previous layout: no robot column, no robot code list. Views of the present layout may
        // name ROBOT; the upgrade never reads the old file's views.
        auto data = fixture.data();
        // Without this setting, DROP COLUMN can fail on a view that still names the column. It
        // applies to one connection, so the ALTER has to run on the same one.
        data->exec(QStringLiteral("PRAGMA legacy_alter_table = ON"));
        data->exec(QStringLiteral("ALTER TABLE T_OPE DROP COLUMN ROBOT"));
        data->exec(QStringLiteral("DELETE FROM M_CODE WHERE KBN_CD = 17"));
        data->exec(QStringLiteral("UPDATE M_SYSTEM SET SYS_VALUES = '4.0.0' WHERE SYS_KEY = 'SYS_VERSION'"));
        // Inserted once the column is gone, so the row is written in the previous layout.
        test::insertSurgery(*data, {.opeNo = 5});
    }
    test::ScriptedPrompter prompter;
    prompter.answers = {answer};
    // The backup's name carries the time, so it is fixed: 2026-12-01 08:30:05 becomes
    // 20261201_083005.
    const common::FixedClock clock(QDateTime(QDate(2026, 12, 1), QTime(8, 30, 5)));
    const common::ScopedClock useClock(clock);
    common::InstanceGuard guard(uniqueGuardName());

    QCOMPARE(app::start(fixture.folder(), guard), std::optional(0));
    QVERIFY(!visibleWindow<login::LoginWindow>());
    QStringList expected{
        QStringLiteral("確認|データベースのバージョンが異なります。\nデータベースの更新が必要です。\n"
                       "データベースの更新を行いますか？")};
    if (answer)
        expected << QStringLiteral(
            "情報|データベースの更新が完了しました。\n再起動が必要なのでKOVRAを終了します。");
    QCOMPARE(prompter.log(), expected);
    QCOMPARE(QFile::exists(fixture.folder().file(QStringLiteral("VARAVIDA4_VE_20261201_083005.bak"))),
             answer);
    QCOMPARE(fixture.data()
                 ->scalar(QStringLiteral("SELECT SYS_VALUES FROM M_SYSTEM WHERE SYS_KEY = 'SYS_VERSION'"))
                 .toString(),
             answer ? QStringLiteral("4.0.1") : QStringLiteral("4.0.0"));
}

// A database error raised while logging in is reported once, and the login window then closes
// without a menu.
void LoginWindowTest::failureInHandlerEndsLoginWindow()
{
    test::ProgramFolderFixture fixture;
    db::admin_password::set(fixture.folder(), kAdminPassword);
    test::ScriptedPrompter prompter;
    common::InstanceGuard guard(uniqueGuardName());
    QCOMPARE(app::start(fixture.folder(), guard), std::nullopt);

    auto* window = visibleWindow<login::LoginWindow>();
    // The data database turns into something else after start-up.
    QFile data(fixture.dataPath());
    // Done after app::start, because start-up itself refuses a file that isn't a database.
    QVERIFY(data.open(QIODevice::WriteOnly | QIODevice::Truncate));
    data.write(QByteArray(2048, 'x'));
    // Closing flushes the buffered bytes, so login finds the damaged content on disk.
    data.close();
    QTest::keyClicks(child<QLineEdit>(window, "idField"), QStringLiteral("D001"));
    click(window, "loginButton");

    QCOMPARE(prompter.shown.size(), 1);
    QCOMPARE(prompter.shown.first().title, QStringLiteral("入力エラー"));
    QVERIFY(prompter.shown.first().text.startsWith(
        QStringLiteral("エラーが発生しました。\nデータベースとして読めません")));
    QTRY_VERIFY(!visibleWindow<login::LoginWindow>());
    QVERIFY(!visibleWindow<main_menu::MainMenu>());
}

// Widgets need a QApplication, which this macro creates. The .moc file is included because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(LoginWindowTest)
#include "tst_login_window.moc"
