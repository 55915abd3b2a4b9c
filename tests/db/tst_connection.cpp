#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/DbError.h"
#include "support/ProgramFolderFixture.h"

#include <QFile>
#include <QtTest>

using namespace kovra;

class ConnectionTest : public QObject {
    Q_OBJECT

private slots:
    void missingFileIsNotCreated();
    void failedWorkRollsBack();
    void busyDatabaseWaitsThenFails();
    void connectionStringPaths_data();
    void connectionStringPaths();
};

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
            data->write([&] { data->exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD) VALUES ('1')")); });
            data->exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD) VALUES ('1')")); // duplicate key
        });
        QFAIL("the duplicate went in");
    } catch (const db::DbError&) {
    }
    QVERIFY(!data->inTransaction());
    QCOMPARE(countPatients(), 0);
    data->write([&] { data->exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD) VALUES ('1')")); });
    QCOMPARE(countPatients(), 1);
}

// Another workstation in the middle of a write: a writer here waits for it, then fails cleanly,
// and the other's work is intact.
void ConnectionTest::busyDatabaseWaitsThenFails()
{
    test::ProgramFolderFixture fixture;
    auto other = fixture.data();
    db::Connection here(fixture.dataPath(), db::Connection::Mode::Existing, 300);

    QElapsedTimer waited;
    other->write([&] {
        other->exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD) VALUES ('A')"));
        waited.start();
        QVERIFY_THROWS_EXCEPTION(db::DbError, here.write([&] {
            here.exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD) VALUES ('B')"));
        }));
        QVERIFY(waited.elapsed() >= 250);
    });
    QVERIFY(!here.inTransaction());
    QCOMPARE(here.scalar(QStringLiteral("SELECT group_concat(PREF_CD) FROM M_PREF")).toString(),
             QStringLiteral("A"));
    QCOMPARE(here.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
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
    if (!filePath.isEmpty())
        QCOMPARE(db::connection_string::build(filePath), connectionString);
}

QTEST_GUILESS_MAIN(ConnectionTest)
#include "tst_connection.moc"
