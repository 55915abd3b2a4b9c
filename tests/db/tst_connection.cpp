/*
 * Checks how db::Connection behaves when work fails or when connections compete for one database,
 * and how connection strings are taken apart and built. The locking tests open two connections to
 * the same fixture database, let one hold it, and check both the error the other gets and that it
 * can be used afterwards. Timeouts passed on opening, in milliseconds, bound how long a connection
 * waits. Where the fixture runs on a server, checks that depend on SQLite's file are left out.
 */
#include "db/BusyError.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/DbError.h"
#include "support/ProgramFolderFixture.h"

#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <atomic>

using namespace kovra;

namespace {

// The patients' IDs in order, joined by commas.
QString prefCodes(db::Connection& data)
{
    QStringList codes;
    QSqlQuery rows = data.exec(QStringLiteral("SELECT PREF_CD FROM M_PREF ORDER BY PREF_CD"));
    while (rows.next())
        codes << rows.value(0).toString();
    return codes.join(u',');
}

} // namespace

// A slot ending in _data is not a test itself: Qt Test calls it to fill the table for the test of
// the same name.
class ConnectionTest : public QObject {
    Q_OBJECT

private slots:
    void missingFileIsNotCreated();
    void failedWorkRollsBack();
    void busyDatabaseWaitsThenFails();
    void failedCommitReleasesTheDatabase();
    void writersTakeTurns();
    void connectionStringPaths_data();
    void connectionStringPaths();
};

// SQLite by default creates a file that is missing when it opens it. A mistyped path must give an
// error instead of a new, empty database.
void ConnectionTest::missingFileIsNotCreated()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.rivoz"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::Connection{path});
    QVERIFY(!QFile::exists(path));
}

void ConnectionTest::failedWorkRollsBack()
{
    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    const auto countPatients = [&] {
        return data->scalar(QStringLiteral("SELECT count(*) FROM M_PREF")).toInt();
    };
    try {
        data->write([&] {
            // The inner write() joins the transaction of the outer one, so its end commits
            // nothing. When the second insert fails, the first is undone with it and the count
            // goes back to 0.
            data->write([&] { data->exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD) VALUES ('1')")); });
            data->exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD) VALUES ('1')")); // duplicate key
        });
        QFAIL("the duplicate went in");
    } catch (const db::DbError&) {
    }
    QVERIFY(!data->inTransaction());
    QCOMPARE(countPatients(), 0);
    // The same key goes in now, which shows that nothing of the failed work remained and that the
    // connection can start a new transaction.
    data->write([&] { data->exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD) VALUES ('1')")); });
    QCOMPARE(countPatients(), 1);
}

// Another workstation in the middle of a write: a writer here waits for it, then fails cleanly,
// and the other's work is intact.
void ConnectionTest::busyDatabaseWaitsThenFails()
{
    test::ProgramFolderFixture fixture;
    auto other = fixture.data();
    // The short limit of 300 ms keeps the test quick. Both connections are used from one thread,
    // so the other cannot finish while this one waits, and the wait has to run out.
    const std::unique_ptr<db::Connection> connection = db::Connection::open(fixture.connectionString(), 300);
    db::Connection& here = *connection;

    QElapsedTimer waited;
    other->write([&] {
        other->exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD) VALUES ('A')"));
        waited.start();
        // A check that fails in here leaves only the lambda, not the test, so the outer write
        // still ends normally.
        QVERIFY_THROWS_EXCEPTION(db::BusyError, here.write([&] {
            here.exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD) VALUES ('B')"));
        }));
        // The bound lies 50 ms under the timeout to allow for imprecise timing, yet rules out a
        // failure without waiting.
        QVERIFY(waited.elapsed() >= 250);
    });
    QVERIFY(!here.inTransaction());
    QCOMPARE(prefCodes(here), QStringLiteral("A"));
    if (!test::ProgramFolderFixture::onServer())
        QCOMPARE(here.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// Another workstation in the middle of a long read: the commit here cannot finish. It fails with
// nothing written, and neither this connection nor any other is left locked out.
void ConnectionTest::failedCommitReleasesTheDatabase()
{
    if (test::ProgramFolderFixture::onServer())
        QSKIP("a reader holding up a commit is the file's locking; the server's readers never block writers");
    test::ProgramFolderFixture fixture;
    auto reader = fixture.data();
    db::Connection here(fixture.dataPath(), db::Connection::Mode::Existing, 300);
    const auto insert = [](db::Connection& connection, const QString& prefCd) {
        connection.write(
            [&] { connection.exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD) VALUES (?)"), {prefCd}); });
    };

    // A plain BEGIN takes no lock in SQLite. The SELECT after it takes the shared lock, and the
    // open transaction keeps it until COMMIT; without BEGIN it would end with the statement and
    // hold up nobody.
    reader->exec(QStringLiteral("BEGIN"));
    reader->scalar(QStringLiteral("SELECT count(*) FROM M_PREF"));
    QVERIFY_THROWS_EXCEPTION(db::BusyError, insert(here, QStringLiteral("A")));
    QVERIFY(!here.inTransaction());
    reader->exec(QStringLiteral("COMMIT"));

    // Each connection writes once more, to show that neither still holds a lock. A must be missing
    // from the result: the failed insert may not slip in with the later commit of C.
    insert(*reader, QStringLiteral("B"));
    insert(here, QStringLiteral("C"));
    QCOMPARE(prefCodes(*reader), QStringLiteral("B,C"));
}

// Two workstations saving back to back, each reading before it writes as a save does: both get
// every write in, although each waits at most two seconds at a time.
void ConnectionTest::writersTakeTurns()
{
    test::ProgramFolderFixture fixture;
    constexpr int kWritesEach = 150;
    std::atomic<int> failures{0};
    // Runs in a thread of its own and opens its connection there, since Qt allows a database
    // connection to be used only in the thread that created it.
    const auto writer = [&](const QString& prefix) {
        const std::unique_ptr<db::Connection> opened = db::Connection::open(fixture.connectionString(), 2000);
        db::Connection& connection = *opened;
        for (int i = 0; i < kWritesEach; ++i) {
            try {
                connection.scalar(QStringLiteral("SELECT count(*) FROM M_PREF"));
                connection.write([&] {
                    connection.exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD) VALUES (?)"),
                                    {prefix + QString::number(i)});
                    // The transaction stays open during the pause, so each thread holds the
                    // database for at least 300 ms over its 150 writes and the two are bound to
                    // collide.
                    QThread::msleep(2); // the rest of a save's statements
                });
            } catch (const db::DbError& e) {
                qWarning() << e.message();
                // A failed write is counted and the loop goes on; the count is atomic because both
                // threads add to it.
                ++failures;
            }
        }
    };
    std::unique_ptr<QThread> first(QThread::create(writer, QStringLiteral("A")));
    std::unique_ptr<QThread> second(QThread::create(writer, QStringLiteral("B")));
    first->start();
    second->start();
    QVERIFY(first->wait(QDeadlineTimer(120000)));
    QVERIFY(second->wait(QDeadlineTimer(120000)));

    QCOMPARE(failures.load(), 0);
    auto data = fixture.data();
    // The prefixes keep the keys apart, A0 to A149 and B0 to B149, so all 300 rows must be there.
    QCOMPARE(data->scalar(QStringLiteral("SELECT count(*) FROM M_PREF")).toInt(), 2 * kWritesEach);
}

void ConnectionTest::connectionStringPaths_data()
{
    QTest::addColumn<QString>("connectionString");
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<QString>("defaultDataPath");

    QTest::newRow("default name") << "DRIVER={SQLite3};DBQ=/srv/kovra/VARAVIDA4_VE.rivoz;"
                                  << "/srv/kovra/VARAVIDA4_VE.rivoz"
                                  << "/srv/kovra/VARAVIDA4_VE.rivoz";
    QTest::newRow("other name") << "DRIVER={SQLite3};DBQ=/srv/kovra/other.rivoz;"
                                << "/srv/kovra/other.rivoz" << QString();
    // The two functions differ here: filePath() reads up to the semicolon, while
    // defaultDataFilePath() stops after the default name and drops .old. With another file name
    // the latter gives an empty text.
    QTest::newRow("default name inside a longer one") << "DRIVER={SQLite3};DBQ=/srv/VARAVIDA4_VE.rivoz.old;"
                                                      << "/srv/VARAVIDA4_VE.rivoz.old"
                                                      << "/srv/VARAVIDA4_VE.rivoz";
    QTest::newRow("no DBQ") << "DRIVER={SQLite3};" << QString() << QString();
}

void ConnectionTest::connectionStringPaths()
{
    QFETCH(QString, connectionString);
    QFETCH(QString, filePath);
    QFETCH(QString, defaultDataPath);
    QCOMPARE(db::connection_string::filePath(connectionString), filePath);
    QCOMPARE(db::connection_string::defaultDataFilePath(connectionString), defaultDataPath);
    // Building from the path must give back the same string, character for character. The row
    // without DBQ has no path to build from.
    if (!filePath.isEmpty())
        QCOMPARE(db::connection_string::build(filePath), connectionString);
}

QTEST_GUILESS_MAIN(ConnectionTest)
#include "tst_connection.moc"
