/*
 * Runs login::checkLogin against a program folder with real databases, using a fixed time and a
 * fixed workstation. Each test makes its own fixture, stores staff, login locks or record locks
 * through a connection of its own, logs in, and then checks the result's fields and the tables.
 * The cases cover the password comparison, when another workstation's login lock blocks, the
 * replacement of a user's old locks, the change from plain to hashed passwords, and the
 * administrator's login with and without the data database.
 */
#include "db/AdminPassword.h"
#include "db/Passwords.h"
#include "libs/login/LoginCheck.h"
#include "support/ProgramFolderFixture.h"

#include <QFile>
#include <QtTest>

using namespace kovra;

namespace {
// Passed to checkLogin as the current time, so lock ages and the stored LOGIN_TIME are exact and
// do not depend on the clock.
const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 0));
const db::Workstation kSelf{QStringLiteral("ward-pc-1"), QStringLiteral("10.0.0.5")};
const QString kAdminPassword = QStringLiteral("adm!n-pass");

login::LoginContext contextFor(const test::ProgramFolderFixture& fixture)
{
    // The startup values are read when this is called, so call it only once the folder is in the
    // state the login should meet, for example after the data file was removed.
    return login::LoginContext{fixture.folder(), login::readStartup(fixture.folder()), kSelf};
}

// The SQL is converted from Latin-1, so Japanese text must go in through values and not be written
// into the statement.
int count(db::Connection& data, const char* sql, const QVariantList& values = {})
{
    return data.scalar(QString::fromLatin1(sql), values).toInt();
}
} // namespace

class LoginCheckTest : public QObject {
    Q_OBJECT

private slots:
    void staffLogin_data();
    void staffLogin();
    void staffLoginReplacesLocks();
    void plainPasswordReplacedByHash();
    void administrator_data();
    void administrator();
};

// Each row: a stored login lock of D001 (or none) and what the login of D001 gets.
void LoginCheckTest::staffLogin_data()
{
    QTest::addColumn<QString>("password");
    // An empty address means that no lock is stored; the age and the logged-out flag then have no
    // effect.
    QTest::addColumn<QString>("lockIp");
    QTest::addColumn<int>("lockAgeMinutes");
    QTest::addColumn<bool>("loggedOut");
    QTest::addColumn<QString>("refusal");

    const QString elsewhere = QStringLiteral("このIDは別の端末でログイン中のため、ログインできません。");
    QTest::newRow("no lock") << "pw1" << QString() << 0 << false << QString();
    // Differs from the stored password only in case, so the comparison has to be case-sensitive.
    QTest::newRow("wrong password") << "PW1" << QString() << 0 << false
                                    << QStringLiteral("ID／パスワードに誤りがあります。");
    QTest::newRow("other address, an hour old") << "pw1"
                                                << "10.0.0.9" << 60 << false << elsewhere;
    // The limit itself still blocks: 24 * 60 = 1440 minutes is refused, and the next row's 1441 is
    // let in.
    QTest::newRow("other address, exactly one day old") << "pw1"
                                                        << "10.0.0.9" << 24 * 60 << false << elsewhere;
    QTest::newRow("other address, older than a day") << "pw1"
                                                     << "10.0.0.9" << 24 * 60 + 1 << false << QString();
    // A lock with a logout time no longer blocks, even though it is only an hour old and from
    // another address.
    QTest::newRow("other address, logged out") << "pw1"
                                               << "10.0.0.9" << 60 << true << QString();
    // The address must equal the one in kSelf: a user's own workstation is let in again although
    // the lock is recent and still open.
    QTest::newRow("same address") << "pw1"
                                  << "10.0.0.5" << 60 << false << QString();
}

void LoginCheckTest::staffLogin()
{
    QFETCH(QString, password);
    QFETCH(QString, lockIp);
    QFETCH(int, lockAgeMinutes);
    QFETCH(bool, loggedOut);
    QFETCH(QString, refusal);

    test::ProgramFolderFixture fixture;
    {
        // The inner block ends this connection before checkLogin runs, so the login meets stored
        // data and no connection left over from the setup.
        auto data = fixture.data();
        test::insertStaff(*data, {.id = QStringLiteral("D001"),
                                  .name = QStringLiteral("外科 太郎"),
                                  .storedPassword = db::passwords::hash(QStringLiteral("pw1"))});
        // The age is counted back from kNow: 1441 minutes is 86460 seconds, which puts the login
        // at 08:59 on the previous day. A null QDateTime as logout time stands for a session still
        // open.
        if (!lockIp.isEmpty())
            test::insertLoginLock(*data, QStringLiteral("D001"), QStringLiteral("外科 太郎"), lockIp,
                                  kNow.addSecs(-60 * lockAgeMinutes), loggedOut ? kNow : QDateTime());
    }
    const login::LoginResult result =
        login::checkLogin(contextFor(fixture), QStringLiteral("D001"), password, kNow);

    // An empty refusal in the row means the login must succeed, and the message must then be empty
    // as well.
    QCOMPARE(result.accepted, refusal.isEmpty());
    QCOMPARE(result.message, refusal);
    if (result.accepted)
        QCOMPARE(result.displayName, QStringLiteral("外科 太郎"));
    else
        QCOMPARE(result.title, QStringLiteral("情報"));
}

void LoginCheckTest::staffLoginReplacesLocks()
{
    test::ProgramFolderFixture fixture;
    {
        auto data = fixture.data();
        test::insertStaff(*data, {.id = QStringLiteral("D001"),
                                  .name = QStringLiteral("外科 太郎"),
                                  .storedPassword = db::passwords::hash(QStringLiteral("pw1"))});
        // Neither lock stops the login: this one has the workstation's own address, and the next
        // one is older than a day. Both must be gone afterwards.
        test::insertLoginLock(*data, QStringLiteral("D001"), QStringLiteral("外科 太郎"), kSelf.ipAddress,
                              kNow.addDays(-2));
        test::insertLoginLock(*data, QStringLiteral("D001"), QStringLiteral("外科 太郎"),
                              QStringLiteral("10.0.0.9"), kNow.addDays(-3));
        // Both record locks carry the same address but different users, which shows that the
        // clean-up goes by user and not by address.
        test::insertRecordLock(*data, QStringLiteral("D001"), QStringLiteral("外科 太郎"),
                               QStringLiteral("10.0.0.9"), 7);
        test::insertRecordLock(*data, QStringLiteral("N002"), QStringLiteral("看護 花子"),
                               QStringLiteral("10.0.0.9"), 8);
    }
    QVERIFY(
        login::checkLogin(contextFor(fixture), QStringLiteral("D001"), QStringLiteral("pw1"), kNow).accepted);

    auto data = fixture.data();
    QSqlQuery lock =
        data->exec(QStringLiteral("SELECT USER_CODE, HOST_NAME, HOST_LOGIN_NAME, IP_ADDRESS, LOGIN_TIME, "
                                  "LOGOUT_TIME FROM T_LOCK_LOGIN"));
    // Exactly one row may remain, the new lock. The second next() further down fails the test if
    // either old lock survived.
    QVERIFY(lock.next());
    QCOMPARE(lock.value(0).toString(), QStringLiteral("D001"));
    QCOMPARE(lock.value(1).toString(), kSelf.hostName);
    QCOMPARE(lock.value(2).toString(), QStringLiteral("外科 太郎"));
    QCOMPARE(lock.value(3).toString(), kSelf.ipAddress);
    QCOMPARE(lock.value(4).toString(), QStringLiteral("2026-03-10 09:00:00"));
    // The new lock has no logout time, which marks the session as open.
    QVERIFY(lock.value(5).isNull());
    QVERIFY(!lock.next());
    QCOMPARE(count(*data, "SELECT count(*) FROM T_LOCK_NO WHERE USER_CODE = 'D001'"), 0);
    QCOMPARE(count(*data, "SELECT count(*) FROM T_LOCK_NO WHERE USER_CODE = 'N002'"), 1);
}

void LoginCheckTest::plainPasswordReplacedByHash()
{
    test::ProgramFolderFixture fixture;
    // The password is stored unhashed here, unlike in the other staff tests, to start from a plain
    // entry.
    test::insertStaff(*fixture.data(), {.id = QStringLiteral("N002"),
                                        .job = QStringLiteral("看護師"),
                                        .storedPassword = QStringLiteral("old-plain")});
    const login::LoginContext context = contextFor(fixture);

    // A wrong password must not trigger the replacement; the stored text is compared right after
    // to make sure of that.
    QVERIFY(!login::checkLogin(context, QStringLiteral("N002"), QStringLiteral("other"), kNow).accepted);
    QCOMPARE(fixture.data()
                 ->scalar(QStringLiteral("SELECT PASS_WORD FROM M_USER WHERE USER_ID = 'N002'"))
                 .toString(),
             QStringLiteral("old-plain"));

    // The first correct login is the moment at which the plain text gives way to a hash of the
    // same password.
    QVERIFY(login::checkLogin(context, QStringLiteral("N002"), QStringLiteral("old-plain"), kNow).accepted);
    const QString stored = fixture.data()
                               ->scalar(QStringLiteral("SELECT PASS_WORD FROM M_USER WHERE USER_ID = 'N002'"))
                               .toString();
    QVERIFY(db::passwords::isHash(stored));
    QVERIFY(db::passwords::matches(stored, QStringLiteral("old-plain")));
    // Logs in once more, now against the hash. The lock left by the previous login does not block,
    // as it has the same address.
    QVERIFY(login::checkLogin(context, QStringLiteral("N002"), QStringLiteral("old-plain"), kNow).accepted);
}

// The built-in administrator, with and without the data database, and the "system" row's own
// empty password, which must open nothing.
void LoginCheckTest::administrator_data()
{
    QTest::addColumn<bool>("dataPresent");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("administrator") << true << "system" << kAdminPassword << QString();
    QTest::newRow("administrator, no data database") << false << "system" << kAdminPassword << QString();
    QTest::newRow("staff, no data database")
        << false << "D001"
        << "pw1" << QStringLiteral("システム管理者でログインしてください。");
    // Without the data database a wrong administrator password gets the same message as a staff
    // login, not the one about a wrong ID or password.
    QTest::newRow("system, wrong password, no data database")
        << false << "system"
        << "nope" << QStringLiteral("システム管理者でログインしてください。");
    QTest::newRow("system row's empty password")
        << true << "system" << QString() << QStringLiteral("ID／パスワードに誤りがあります。");
}

void LoginCheckTest::administrator()
{
    QFETCH(bool, dataPresent);
    QFETCH(QString, userId);
    QFETCH(QString, password);
    QFETCH(QString, refusal);

    test::ProgramFolderFixture fixture;
    // The administrator's password is set for the program folder and not through the data
    // database, so it still works once that file is removed.
    db::admin_password::set(fixture.folder(), kAdminPassword);
    {
        // The block closes the connection before the file may be removed below; Windows, for one,
        // refuses to delete a file that is held open.
        auto data = fixture.data();
        test::insertRecordLock(*data, QStringLiteral("system"), QStringLiteral("システム管理者"),
                               kSelf.ipAddress, 3);
    }
    if (!dataPresent)
        QVERIFY(QFile::remove(fixture.dataPath()));

    const login::LoginResult result = login::checkLogin(contextFor(fixture), userId, password, kNow);
    QCOMPARE(result.message, refusal);
    QCOMPARE(result.accepted, refusal.isEmpty());
    if (!result.accepted) {
        // The title depends on the cause: a refused password is shown as information, a missing
        // data database as an error.
        QCOMPARE(result.title, dataPresent ? QStringLiteral("情報") : QStringLiteral("エラー"));
        return;
    }
    QVERIFY(result.administrator);
    QCOMPARE(result.displayName, QStringLiteral("システム管理者"));
    // The login must leave the file as it was: when the database is missing, it must not create a
    // new one.
    QCOMPARE(QFile::exists(fixture.dataPath()), dataPresent);
    if (dataPresent) {
        // Read only: no login lock written, the administrator's record lock left alone.
        auto data = fixture.data();
        QCOMPARE(count(*data, "SELECT count(*) FROM T_LOCK_LOGIN"), 0);
        QCOMPARE(count(*data, "SELECT count(*) FROM T_LOCK_NO"), 1);
    }
}

// Nothing here needs a window, so the guiless main runs the tests with a QCoreApplication, without
// a display.
QTEST_GUILESS_MAIN(LoginCheckTest)
#include "tst_login_check.moc"
