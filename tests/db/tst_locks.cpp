/*
 * Exercises the record locks in T_LOCK_NO and the login locks in T_LOCK_LOGIN: setting, replacing,
 * reporting, renaming and clearing them. Each test that touches the database builds its own
 * fixture, so locks do not carry over between tests. Rows are put in either through the functions
 * under test or through the fixture's insert helpers, then read back as text and compared in a
 * fixed order. Times come from one constant, which lets whole rows be compared exactly.
 */
#include "db/HeldLock.h"
#include "db/Locks.h"
#include "db/Workstation.h"
#include "support/ProgramFolderFixture.h"

#include <QSqlRecord>
#include <QtTest>

using namespace kovra;

namespace {
const QDateTime kNow(QDate(2026, 2, 3), QTime(10, 15));
const db::Workstation kHere{QStringLiteral("pc-1"), QStringLiteral("10.0.0.5")};
const db::Workstation kThere{QStringLiteral("pc-2"), QStringLiteral("10.0.0.9")};

// Turns each row into its fields joined by |, so a whole result compares as one string list. A
// NULL field reads as an empty string here and cannot be told from one. The order is that of the
// SQL, so a query that can return several rows needs an ORDER BY.
QStringList rows(db::Connection& data, const QString& sql)
{
    QSqlQuery query = data.exec(sql);
    QStringList result;
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
            fields << query.value(i).toString();
        result << fields.join(u'|');
    }
    return result;
}
} // namespace

class LocksTest : public QObject {
    Q_OBJECT

private slots:
    void recordLockLifecycle();
    void inUseMessage_data();
    void inUseMessage();
    void otherUsersInAscendingOrder();
    void recordOpenRefusal();
    void renameAndClearing();
};

// Follows one user's locks from opening to release. A lock is replaced per user and workstation
// together, while removal goes by user alone.
void LocksTest::recordLockLifecycle()
{
    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    const QString lockRows =
        QStringLiteral("SELECT USER_CODE, IP_ADDRESS, OPE_NO, OPE_ID, OPEN_TIME FROM T_LOCK_NO "
                       "ORDER BY IP_ADDRESS, OPE_NO");

    // A new record, then a stored one on this workstation: the first lock is replaced.
    db::locks::set_lock_on(*data, QStringLiteral("A01"), QStringLiteral("甲"), kHere, 0, QString(), kNow);
    db::locks::set_lock_on(*data, QStringLiteral("A01"), QStringLiteral("甲"), kHere, 123,
                           QStringLiteral("260200007"), kNow);
    // The same user on another workstation keeps a lock of its own.
    db::locks::set_lock_on(*data, QStringLiteral("A01"), QStringLiteral("甲"), kThere, 0, QString(), kNow);
    // Another user on the same workstation adds a lock instead of replacing the one held there by
    // A01.
    db::locks::set_lock_on(*data, QStringLiteral("B02"), QStringLiteral("乙"), kHere, 55, QStringLiteral("x"),
                           kNow);
    // Four calls leave three rows, as the first lock of A01 on this workstation gave way to 123.
    // OPE_NO sorts as a number, so 55 comes before 123.
    QCOMPARE(rows(*data, lockRows),
             (QStringList{QStringLiteral("B02|10.0.0.5|55|x|2026-02-03 10:15:00"),
                          QStringLiteral("A01|10.0.0.5|123|260200007|2026-02-03 10:15:00"),
                          QStringLiteral("A01|10.0.0.9|0||2026-02-03 10:15:00")}));

    // Saving, deleting or returning removes every lock of the user, from any workstation.
    db::locks::del_lock_on(*data, QStringLiteral("A01"));
    QCOMPARE(rows(*data, lockRows), QStringList{QStringLiteral("B02|10.0.0.5|55|x|2026-02-03 10:15:00")});
}

void LocksTest::inUseMessage_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("message");

    // Each name is followed by a space, the last one too: one holder gives "[外科 太郎 ]" and two give
    // "[A B ]".
    QTest::newRow("one holder")
        << QStringList{QStringLiteral("外科 太郎")} << QStringLiteral("統計解析")
        << QStringLiteral("[外科 太郎 ]さんが手術データを操作中のため、[統計解析]は現在使用できません」");
    QTest::newRow("two holders")
        << QStringList{QStringLiteral("A"), QStringLiteral("B")} << QStringLiteral("ORVENマスタ保守")
        << QStringLiteral("[A B ]さんが手術データを操作中のため、[ORVENマスタ保守]は現在使用できません」");
}

void LocksTest::inUseMessage()
{
    QFETCH(QStringList, names);
    QFETCH(QString, screen);
    QFETCH(QString, message);
    QCOMPARE(db::locks::inUseMessage(names, screen), message);
}

void LocksTest::otherUsersInAscendingOrder()
{
    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    // Inserted out of order, with user codes that sort differently from the names. The expected
    // Adams, Brown, 丙 belong to D04, B02 and C03, so sorting by code or by insertion would fail.
    test::insertRecordLock(*data, QStringLiteral("C03"), QStringLiteral("丙"), kThere.ipAddress, 0);
    test::insertRecordLock(*data, QStringLiteral("A01"), QStringLiteral("甲"), kHere.ipAddress, 9);
    test::insertRecordLock(*data, QStringLiteral("B02"), QStringLiteral("Brown"), kThere.ipAddress, 4);
    test::insertRecordLock(*data, QStringLiteral("D04"), QStringLiteral("Adams"), kThere.ipAddress, 5);

    QCOMPARE(db::locks::otherUsersHolding(*data, QStringLiteral("A01")),
             (QStringList{QStringLiteral("Adams"), QStringLiteral("Brown"), QStringLiteral("丙")}));
    // A user's own locks never refuse that user.
    data->exec(QStringLiteral("DELETE FROM T_LOCK_NO WHERE USER_CODE <> 'A01'"));
    QVERIFY(db::locks::otherUsersHolding(*data, QStringLiteral("A01")).isEmpty());
}

void LocksTest::recordOpenRefusal()
{
    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    test::insertRecordLock(*data, QStringLiteral("A01"), QStringLiteral("甲"), kHere.ipAddress, 123);

    // The call passes no user, only the record number, so a lock on 123 refuses the opening and
    // names its holder. Record 124 has no lock and gives no message at all, not an empty one.
    QCOMPARE(db::locks::recordOpenRefusal(*data, 123),
             std::optional(QStringLiteral(
                 "[甲 ]さんが手術データを操作中のため、[手術情報入力]は現在使用できません」")));
    QCOMPARE(db::locks::recordOpenRefusal(*data, 124), std::nullopt);
}

void LocksTest::renameAndClearing()
{
    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    test::insertLoginLock(*data, QStringLiteral("A01"), QStringLiteral("甲"), kHere.ipAddress, kNow);
    test::insertLoginLock(*data, QStringLiteral("system"), QStringLiteral("システム管理者"), kHere.ipAddress,
                          kNow);
    test::insertRecordLock(*data, QStringLiteral("system"), QStringLiteral("システム管理者"), kHere.ipAddress,
                           1);

    // Both the code and the stored name change for A01, while the row of the system user stays as
    // it was.
    db::locks::renameLoginLocks(*data, QStringLiteral("A01"), QStringLiteral("A99"), QStringLiteral("甲 改"));
    QCOMPARE(
        rows(*data, QStringLiteral("SELECT USER_CODE, HOST_LOGIN_NAME FROM T_LOCK_LOGIN ORDER BY USER_CODE")),
        (QStringList{QStringLiteral("A99|甲 改"), QStringLiteral("system|システム管理者")}));

    // Forced clearing names what it removes (record locks first, oldest first) and counts it.
    test::insertLoginLock(*data, QStringLiteral("B02"), QStringLiteral("乙"), kThere.ipAddress,
                          kNow.addDays(-2), kNow.addDays(-1));
    QStringList targets;
    // Flattens each target into kind, user code, name, address, start and logged-out flag. Kind 0
    // is a record lock and 1 a login lock. B02 was given a second time, so its flag is 1; A99 was
    // not, so its flag is 0.
    for (const db::HeldLock& lock : db::locks::forcedClearingTargets(*data))
        targets << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(int(lock.kind))
                       .arg(lock.userCode, lock.userName, lock.ipAddress, lock.since.toString(Qt::ISODate))
                       .arg(lock.loggedOut);
    QCOMPARE(targets, (QStringList{QStringLiteral("0|system|システム管理者|10.0.0.5|2025-01-01T00:00:00|0"),
                                   QStringLiteral("1|B02|乙|10.0.0.9|2026-02-01T10:15:00|1"),
                                   QStringLiteral("1|A99|甲 改|10.0.0.5|2026-02-03T10:15:00|0")}));
    // Four locks exist and three go: the login lock of system is not a target and survives, though
    // its record lock is removed. The count must agree with the list of targets just read.
    QCOMPARE(db::locks::clearForced(*data), 3);
    QVERIFY(db::locks::forcedClearingTargets(*data).isEmpty());
    QCOMPARE(rows(*data, QStringLiteral("SELECT USER_CODE FROM T_LOCK_LOGIN")),
             QStringList{QStringLiteral("system")});
    QVERIFY(rows(*data, QStringLiteral("SELECT * FROM T_LOCK_NO")).isEmpty());

    // Unlike forced clearing, this removes the login lock of system as well.
    db::locks::clearAll(*data);
    QVERIFY(rows(*data, QStringLiteral("SELECT * FROM T_LOCK_LOGIN")).isEmpty());
}

QTEST_GUILESS_MAIN(LocksTest)
#include "tst_locks.moc"
