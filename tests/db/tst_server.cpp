/*
 * Runs the database layer against a real PostgreSQL cluster and skips when none is available. The
 * address tests parse connection strings and provoke refusals, then look at the text of the error.
 * The others take a ServerDatabase, open connections to its address and mostly fill it by copying
 * a fixture's data file with db::transfer::copyAll. Each test function declares the ServerDatabase
 * before its connections, so the connections are destroyed first. Two tests change environment
 * variables of the whole process and put them back before their checks can return early.
 */
#include "db/BusyError.h"
#include "db/Connection.h"
#include "db/DatabaseTransfer.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "db/ServerAddress.h"
#include "support/ProgramFolderFixture.h"
#include "support/RowsDigest.h"
#include "support/ServerDatabase.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace kovra;

// The data database on a PostgreSQL server: connection strings, what users are told when the server
// cannot be used, the whole-database transfer in both directions and writers taking turns.
class ServerTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void connectionStrings_data();
    void connectionStrings();
    void refusedConnections_data();
    void refusedConnections();
    void databaseOfAnotherProgramIsRefused();
    void transferKeepsEveryValueBothWays();
    void transferRefusesATargetWithTables();
    void failedWorkRollsBack();
    void writersTakeTurns();
    void sessionDaysAreTheWorkstations();
};

namespace {

// Tables whose contents are compared after the round trip. A table that copyAll() reports but that
// is not listed here is checked by its row count alone.
const QStringList kCheckedTables{QStringLiteral("M_USER"),       QStringLiteral("M_PREF"),
                                 QStringLiteral("M_WARD"),       QStringLiteral("M_CODE"),
                                 QStringLiteral("M_INDEX"),      QStringLiteral("T_OPE"),
                                 QStringLiteral("T_LOCK_LOGIN"), QStringLiteral("M_SYSTEM")};

// A data database with one row of each kind of value: text, dates, date-times, flags, decimals, keys.
void fillSample(db::Connection& data)
{
    data.write([&] {
        test::insertStaff(data, {.id = QStringLiteral("D001"), .lacksExport = true});
        test::insertPatient(data, QStringLiteral("0000000001"), QStringLiteral("山田 花子"),
                            QDate(1950, 2, 28), QStringLiteral("2"));
        test::insertWard(data, QStringLiteral("W01"), QStringLiteral("東 5 階"), false);
        // The larger number goes in first on purpose: the next number must come from the largest
        // one, 41, and not from the row inserted last, which is 7.
        test::insertSurgery(data, {.opeNo = 41});
        test::insertSurgery(data, {.opeNo = 7, .opeDate = QDate(2024, 12, 31)});
        test::insertLoginLock(data, QStringLiteral("D001"), QStringLiteral("試験"),
                              QStringLiteral("10.0.0.1"), QDateTime(QDate(2025, 4, 1), QTime(8, 30, 5)));
        // Values such as 0.1 and 3.333333333333 have no exact binary form, so digits lost on the
        // way to the server or back would show. INDEX-1 needs its quotes because of the hyphen.
        data.exec(QStringLiteral(
            "INSERT INTO M_INDEX (INDEX_KIND, OPE_CD, INDEX_DETAIL, OPE_TIME, SIR_FLG, "
            "\"INDEX-1\", INDEX0, INDEX1) VALUES (1, 'APPY', '0', 75, 1, 0.1, 1.27, 3.333333333333)"));
    });
}

QString orderedSelect(const QString& table)
{
    // Rows have no order of their own after a copy, so they are sorted by their first three
    // columns. A table with fewer than three columns would make the statement fail.
    return QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3").arg(table);
}

} // namespace

void ServerTest::init()
{
    // Qt Test calls init() before each test and each data row, so the skip also covers the rows
    // that only parse text.
    if (!test::ServerDatabase::available())
        QSKIP("no test cluster (KOVRA_TEST_SERVER); test.sh starts one");
}

void ServerTest::connectionStrings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // empty: accepted and written back the same
    QTest::newRow("host and user")
        << "DRIVER={PostgreSQL};SERVER=db1;PORT=5433;DATABASE=kovra;UID=kovra_user;"
        << "";
    // A SERVER value that starts with a slash is the folder of a Unix socket, as libpq reads it.
    QTest::newRow("socket folder, sslmode")
        << "DRIVER={PostgreSQL};SERVER=/run/postgresql;PORT=5432;DATABASE=kovra;UID=k;SSLMODE=require;"
        << "";
    // A password in the string is refused, and the message has to point to the password file
    // instead.
    QTest::newRow("password") << "DRIVER={PostgreSQL};SERVER=db1;DATABASE=kovra;PWD=secret;"
                              << "~/.pgpass";
    QTest::newRow("unknown key") << "DRIVER={PostgreSQL};SERVER=db1;DATABASE=kovra;OPTIONS=-c x=1;"
                                 << "OPTIONS";
    // Begins with digits, so a lenient reading would take it as port 54.
    QTest::newRow("port") << "DRIVER={PostgreSQL};SERVER=db1;PORT=54x;DATABASE=kovra;"
                          << "PORT";
    QTest::newRow("no database") << "DRIVER={PostgreSQL};SERVER=db1;"
                                 << "DATABASE";
    // In a libpq connection string a space separates settings, so this value would bring in a
    // second one, sslmode, if it were passed on as it stands.
    QTest::newRow("space in a value") << "DRIVER={PostgreSQL};SERVER=db1 sslmode=disable;DATABASE=k;"
                                      << "SERVER";
    QTest::newRow("sslmode") << "DRIVER={PostgreSQL};SERVER=db1;DATABASE=k;SSLMODE=maybe;"
                             << "SSLMODE";
}

void ServerTest::connectionStrings()
{
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    // Holds for the faulty strings as well: isServer() only tells a server from a file, and the
    // refusal with its reason is left to parse().
    QVERIFY(db::ServerAddress::isServer(text));
    if (refusal.isEmpty()) {
        // Compared character by character, so the order of the keys, the port and the closing
        // semicolon must all come back as written.
        QCOMPARE(db::ServerAddress::parse(text).connectionString(), text);
        return;
    }
    try {
        db::ServerAddress::parse(text);
        // Reached only when parse() did not throw; the macro records the failure and returns.
        QFAIL("accepted");
    } catch (const db::DbError& error) {
        QVERIFY2(error.message().contains(refusal), qPrintable(error.message()));
        // Has an effect in the password row, the one whose text contains this word.
        QVERIFY2(!error.message().contains(QStringLiteral("secret")), "the password is repeated");
    }
}

void ServerTest::refusedConnections_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing listens") << "port"
                                     << "が応答しません";
    QTest::newRow("wrong password") << "password"
                                    << "接続を受け付けませんでした";
    QTest::newRow("missing database") << "database"
                                      << "接続を受け付けませんでした";
}

// Each named in Japanese with the server, never in the driver's own words.
void ServerTest::refusedConnections()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    // Starts from the cluster's own address and spoils one part for each kind, so that the refusal
    // has a single cause.
    db::ServerAddress address = test::ServerDatabase::clusterAddress();
    QTemporaryDir dir;
    const QString passwords = dir.filePath(QStringLiteral("pgpass"));
    if (kind == QStringLiteral("port")) {
        // Takes the port next to the cluster's, for example 5431 for 5432. Port 1 goes up to 2,
        // since 0 is no port to connect to. The test counts on nothing listening there.
        address.port = address.port == 1 ? 2 : address.port - 1;
    } else if (kind == QStringLiteral("password")) {
        address.user = QStringLiteral("kovra_pw");
        QFile file(passwords);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The fields of a pgpass line are host, port, database, user and password. The asterisks
        // make it fit whatever address the cluster has, while the user must equal the one set
        // above.
        file.write("*:*:*:kovra_pw:not-the-password\n");
        file.close();
        // On Unix, libpq ignores a password file that group or others can access, and the attempt
        // would then be made without any password.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // libpq looks this variable up when it connects, so it must be set before the Connection
        // is made.
        qputenv("PGPASSFILE", passwords.toLocal8Bit());
    } else {
        address.database = QStringLiteral("kovra_no_such_database");
    }
    try {
        db::Connection connection(address);
        QFAIL("connected");
    } catch (const db::DbError& error) {
        // Comes before the checks because a failing QVERIFY2 returns at once, and the variable
        // would then stay set for the tests that follow.
        qunsetenv("PGPASSFILE");
        QVERIFY2(error.message().contains(expected), qPrintable(error.message()));
        QVERIFY2(error.message().contains(address.displayName()), qPrintable(error.message()));
        // Matches whole words in any case, so "FATAL:" and "Error" from the driver are both found.
        QVERIFY2(!error.message().contains(
                     QRegularExpression(QStringLiteral("\\b(could not|failed|FATAL|error)\\b"),
                                        QRegularExpression::CaseInsensitiveOption)),
                 qPrintable(error.message()));
    }
    qunsetenv("PGPASSFILE");
}

void ServerTest::databaseOfAnotherProgramIsRefused()
{
    test::ServerDatabase server;
    db::Connection other(server.address());
    // One foreign table is enough: the database is neither empty nor has it the tables of a data
    // database, so requireKind() must throw.
    other.exec(QStringLiteral("CREATE TABLE accounts (id integer)"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::schema::requireKind(other, db::schema::DatabaseKind::Data));
}

// A file copied to the server and back holds exactly what it held, and the server numbers new records
// after the largest copied one.
void ServerTest::transferKeepsEveryValueBothWays()
{
    test::ProgramFolderFixture fixture;
    auto file = fixture.data();
    fillSample(*file);
    test::ServerDatabase server;
    db::Connection target(server.address());
    const QList<db::transfer::TableCount> counts = db::transfer::copyAll(*file, target);
    // An empty list would let the loop below pass without comparing anything.
    QVERIFY(!counts.isEmpty());
    for (const db::transfer::TableCount& count : counts)
        QCOMPARE(count.rows,
                 file->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + count.table).toLongLong());

    QTemporaryDir dir;
    const QString back = dir.filePath(QStringLiteral("back.rivoz"));
    // Goes back into a file, so both digests below come from SQLite and differences in how the two
    // engines sort text cannot upset the comparison.
    db::transfer::copyIntoNewFile(target, back);
    db::Connection returned(back);
    for (const QString& table : kCheckedTables)
        QVERIFY2(test::rowsDigest(returned, orderedSelect(table)) ==
                     test::rowsDigest(*file, orderedSelect(table)),
                 qPrintable(table));

    // Inserted only after the copy back, so it does not disturb the comparison. The largest copied
    // number is 41, hence 42; counting rows would give 3, and following the last row inserted
    // would give 8.
    const qint64 next = test::insertSurgery(target, {});
    QCOMPARE(next, 42);
}

void ServerTest::transferRefusesATargetWithTables()
{
    test::ProgramFolderFixture fixture;
    auto file = fixture.data();
    test::ServerDatabase server;
    db::Connection target(server.address());
    db::transfer::copyAll(*file, target);
    // Marks the target after the first copy. This row being the only one at the end shows that the
    // refused copy neither emptied the table nor added to it.
    target.exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD) VALUES ('kept')"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::transfer::copyAll(*file, target));
    QCOMPARE(test::rowsOf(target, QStringLiteral("SELECT PREF_CD FROM M_PREF")),
             QStringList{QStringLiteral("kept")});
}

void ServerTest::failedWorkRollsBack()
{
    test::ProgramFolderFixture fixture;
    auto file = fixture.data();
    test::ServerDatabase server;
    db::Connection data(server.address());
    db::transfer::copyAll(*file, data);
    // The first insert succeeds and the second breaks the key, so the count of 0 below shows that
    // write() undid the whole unit and still passed the error on.
    QVERIFY_THROWS_EXCEPTION(db::DbError, data.write([&] {
        data.exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD) VALUES ('1')"));
        data.exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD) VALUES ('1')")); // duplicate key
    }));
    QVERIFY(!data.inTransaction());
    QCOMPARE(data.scalar(QStringLiteral("SELECT COUNT(*) FROM M_PREF")).toInt(), 0);
    // The same key again, on the same connection. PostgreSQL refuses further statements in a
    // failed transaction until it is rolled back, so this works only if write() has ended it.
    data.write([&] { data.exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD) VALUES ('1')")); });
    QCOMPARE(data.scalar(QStringLiteral("SELECT COUNT(*) FROM M_PREF")).toInt(), 1);
}

// While one workstation writes, another waits for its busy timeout and is then told in the program's
// words that the database is in use; once the first has committed, the second writes.
void ServerTest::writersTakeTurns()
{
    test::ServerDatabase server;
    db::Connection first(server.address());
    // The two connections stand for two workstations. The second gives up after 300 ms, which
    // keeps the test short.
    db::Connection second(server.address(), 300);
    first.exec(QStringLiteral("CREATE TABLE T (N integer)"));
    // The second writer runs inside the first one's unit of work, so the first transaction is
    // certainly still open. A check that fails in here returns only from the lambda; the test is
    // still marked as failed.
    first.write([&] {
        first.exec(QStringLiteral("INSERT INTO T VALUES (1)"));
        QElapsedTimer waited;
        waited.start();
        try {
            second.write([&] { second.exec(QStringLiteral("INSERT INTO T VALUES (2)")); });
            QFAIL("wrote while another workstation was writing");
        } catch (const db::BusyError& busy) {
            QVERIFY2(busy.message().contains(QStringLiteral("使用中")), qPrintable(busy.message()));
        }
        // Shows that the second writer really waited and was not turned away at once. The 50 ms
        // below the timeout leave room for timer inaccuracy.
        QVERIFY(waited.elapsed() >= 250);
    });
    second.write([&] { second.exec(QStringLiteral("INSERT INTO T VALUES (2)")); });
    // Exactly one row with 2: the attempt that was told to wait left nothing behind.
    QCOMPARE(test::rowsOf(first, QStringLiteral("SELECT N FROM T ORDER BY N")),
             (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

// The views' "today" on the server is the workstation's day, as SQLite's 'localtime' gives it.
void ServerTest::sessionDaysAreTheWorkstations()
{
    // A null array means that the variable was not set, which decides below between unsetting it
    // and restoring its value.
    const QByteArray zone = qgetenv("TZ");
    // Must be set before the connection is opened, since the test expects the session to start in
    // the workstation's zone. At 12:00 UTC on 1 April it is already 02:00 on 2 April there.
    qputenv("TZ", "Pacific/Kiritimati"); // UTC+14: another day than the server's for ten hours a day
    test::ServerDatabase server;
    db::Connection data(server.address());
    const QString sessionZone = data.scalar(QStringLiteral("SELECT current_setting('TimeZone')")).toString();
    const QString today = data.scalar(QStringLiteral("SELECT CAST(CURRENT_DATE AS text)")).toString();
    // Read while the changed zone is still in force, because Qt's local time follows TZ as well.
    const QDate workstationToday = QDateTime::currentDateTime().date();
    // Restored before the comparisons: a failing one returns at once and would leave the process
    // in the wrong zone.
    zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
    QCOMPARE(sessionZone, QStringLiteral("Pacific/Kiritimati"));
    QCOMPARE(today, workstationToday.toString(Qt::ISODate));
}

QTEST_GUILESS_MAIN(ServerTest)
#include "tst_server.moc"
