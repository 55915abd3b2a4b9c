/*
 * Checks login::readStartup and the two functions that judge its result, login::versionLabel and
 * login::upgradeOffered, without any window. The cases first put the workstation and data
 * databases into a given state, because readStartup takes just the folder and finds the rest
 * through the workstation's settings. It either returns a StartupState or throws db::DbError, and
 * the tables of rows say which is expected. Refused files are compared by digest before and after,
 * and the server cases make the same call with the data database on a test server.
 */
#include "db/Connection.h"
#include "db/DataLocation.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "db/Settings.h"
#include "libs/login/Startup.h"
#include "support/ProgramFolderFixture.h"
#include "support/ServerDatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtTest>

using namespace kovra;

namespace {
// A file that can't be opened gives an empty array, while a real SHA-256 digest has 32 bytes even
// for an empty file. A missing file therefore equals itself before and after, yet differs from one
// created in between.
QByteArray fileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Replaces the whole content. Empty content leaves a file of zero bytes, which start-up treats
// differently from a missing one. The file is closed on return, so the bytes are written before
// the caller goes on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}
} // namespace

// The slots build their own fixtures and share no members, so a case can be run alone.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void versionLabel_data();
    void versionLabel();
    void retiredWorkstationVersionAdvanced();
    void dataPathFollowsWorkstationSettings();
    void unusableDatabases_data();
    void unusableDatabases();
    void serverDataDatabase_data();
    void serverDataDatabase();
};

void StartupTest::versionLabel_data()
{
    QTest::addColumn<QString>("workstationVersion");
    QTest::addColumn<bool>("dataPresent");
    QTest::addColumn<QString>("dataVersion");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("upgradeOffered");

    QTest::newRow("equal") << "4.0.1" << true << "4.0.1"
                           << "Ver 4.0.1" << false;
    QTest::newRow("data database missing") << "4.0.1" << false << QString() << "Ver 4.0.1" << false;
    QTest::newRow("older data database") << "4.0.1" << true << "4.0.0"
                                         << "Ver 4.0.1 (DB:4.0.0)" << true;
    // An empty version here means that the row is deleted. The label then shows nothing after
    // "DB:", and no upgrade is offered, since an unknown version doesn't count as an older one.
    QTest::newRow("no version row") << "4.0.1" << true << QString() << "Ver 4.0.1 (DB:)" << false;
}

// Writes the row's versions into the databases and reads them back through readStartup, so label
// and offer are judged on a state that came from the files.
void StartupTest::versionLabel()
{
    QFETCH(QString, workstationVersion);
    QFETCH(bool, dataPresent);
    QFETCH(QString, dataVersion);
    QFETCH(QString, label);
    QFETCH(bool, upgradeOffered);

    test::ProgramFolderFixture fixture(dataPresent ? test::ProgramFolderFixture::Data::Installed
                                                   : test::ProgramFolderFixture::Data::Missing);
    if (dataPresent) {
        auto data = fixture.data();
        if (dataVersion.isEmpty())
            data->exec(QStringLiteral("DELETE FROM M_SYSTEM WHERE SYS_KEY = 'SYS_VERSION'"));
        else
            data->exec(QStringLiteral("UPDATE M_SYSTEM SET SYS_VALUES = ? WHERE SYS_KEY = 'SYS_VERSION'"),
                       {dataVersion});
    }
    db::setPcSetting(*fixture.workstation(), db::pc_key::kSysVersion, workstationVersion);

    const login::StartupState state = login::readStartup(fixture.folder());
    // The version is empty both for a missing database and for a missing version row; this flag is
    // what tells the two apart.
    QCOMPARE(state.dataPresent, dataPresent);
    QCOMPARE(state.dataVersion, dataVersion);
    // The qualifier is needed: inside this class the plain name would find the test slot.
    QCOMPARE(login::versionLabel(state), label);
    QCOMPARE(login::upgradeOffered(state), upgradeOffered);
}

// The workstation still says 4.0.0 while the data database is at 4.0.1. readStartup does more than
// read here: it returns 4.0.1 as the workstation's version and also stores it.
void StartupTest::retiredWorkstationVersionAdvanced()
{
    test::ProgramFolderFixture fixture;
    db::setPcSetting(*fixture.workstation(), db::pc_key::kSysVersion, QStringLiteral("4.0.0"));
    fixture.data()->exec(
        QStringLiteral("UPDATE M_SYSTEM SET SYS_VALUES = '4.0.1' WHERE SYS_KEY = 'SYS_VERSION'"));

    const login::StartupState state = login::readStartup(fixture.folder());
    QCOMPARE(state.workstationVersion, QStringLiteral("4.0.1"));
    QCOMPARE(login::versionLabel(state), QStringLiteral("Ver 4.0.1"));
    // Asks the workstation database again, because the returned state alone wouldn't prove that
    // the new version was saved.
    QCOMPARE(db::findPcSetting(*fixture.workstation(), db::pc_key::kSysVersion),
             std::optional(QStringLiteral("4.0.1")));
}

void StartupTest::dataPathFollowsWorkstationSettings()
{
    test::ProgramFolderFixture fixture;
    const login::StartupState state = login::readStartup(fixture.folder());
    QCOMPARE(state.dataPath, fixture.folder().path() + QStringLiteral("/VARAVIDA4_VE.rivoz"));
    QCOMPARE(state.connectionString,
             QStringLiteral("DRIVER={SQLite3};DBQ=") + state.dataPath + QStringLiteral(";"));

    // The folder text is used as stored, the file name follows it directly.
    db::setPcSetting(*fixture.workstation(), db::pc_key::kDbFileFolder, QStringLiteral(".\\data_"));
    // Read again, because the first state keeps the path from before the change. The stored
    // ".\data_" becomes "/data_" below the program folder, and no separator is added before the
    // file name.
    const login::StartupState moved = login::readStartup(fixture.folder());
    QCOMPARE(moved.dataPath, fixture.folder().path() + QStringLiteral("/data_VARAVIDA4_VE.rivoz"));
    // No file exists at the new path. That is no error: the state comes back with dataPresent
    // false.
    QVERIFY(!moved.dataPresent);
}

// A broken workstation or data database stops start-up with a message naming the problem and
// leaves every file as it was.
void StartupTest::unusableDatabases_data()
{
    // The damage text is a small command. A "drop" of a setting carries the setting's name from
    // the sixth character on, and the word "workstation" later decides which file the message
    // should name.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("messagePart");
    QTest::addColumn<bool>("namesFile"); // the message also names the damaged file's path

    QTest::newRow("workstation database missing") << "remove workstation"
                                                  << "ZEDAZEZO4_ZUV.idude" << true;
    QTest::newRow("workstation file not a database") << "garbage workstation"
                                                     << "データベースとして読めません" << true;
    QTest::newRow("empty workstation file") << "empty workstation"
                                            << "データベースとして読めません" << true;
    // This row and the next damage a setting rather than a file, so the message has to name the
    // setting and no path is expected.
    QTest::newRow("DB_FILE_FOLDER missing") << "drop DB_FILE_FOLDER"
                                            << "DB_FILE_FOLDER" << false;
    QTest::newRow("SYS_VERSION missing") << "drop SYS_VERSION"
                                         << "SYS_VERSION" << false;
    // The content written for this row differs from a real SQLite header in the format digit, so
    // looking at the first word wouldn't be enough to refuse it.
    QTest::newRow("data file not a database") << "garbage data"
                                              << "データベースとして読めません" << true;
    // SQLite by itself opens a file of zero bytes as a new, empty database, so the refusal has to
    // come from the program.
    QTest::newRow("empty data file") << "empty data"
                                     << "データベースとして読めません" << true;
    QTest::newRow("data database without M_SYSTEM") << "drop M_SYSTEM"
                                                    << "M_SYSTEM" << true;
    // An older data file is offered an upgrade, but a newer one stops start-up.
    QTest::newRow("data database newer than the program") << "newer data"
                                                          << "データベースのバージョン（4.0.2）" << true;
}

void StartupTest::unusableDatabases()
{
    QFETCH(QString, damage);
    QFETCH(QString, messagePart);
    QFETCH(bool, namesFile);

    test::ProgramFolderFixture fixture;
    // "drop M_SYSTEM" has to be matched before the final branch, which takes what follows "drop "
    // as a setting to delete: "drop SYS_VERSION" gives mid(5) = "SYS_VERSION".
    if (damage == QStringLiteral("remove workstation"))
        QFile::remove(fixture.workstationPath());
    else if (damage == QStringLiteral("garbage workstation"))
        writeFile(fixture.workstationPath(), QByteArray(4096, 'x'));
    else if (damage == QStringLiteral("garbage data"))
        writeFile(fixture.dataPath(), QByteArrayLiteral("SQLite format 2\0 not really"));
    else if (damage == QStringLiteral("drop M_SYSTEM"))
        fixture.data()->exec(QStringLiteral("DROP TABLE M_SYSTEM"));
    else if (damage == QStringLiteral("empty data"))
        writeFile(fixture.dataPath(), {});
    else if (damage == QStringLiteral("empty workstation"))
        writeFile(fixture.workstationPath(), {});
    else if (damage == QStringLiteral("newer data"))
        fixture.data()->exec(
            QStringLiteral("UPDATE M_SYSTEM SET SYS_VALUES = '4.0.2' WHERE SYS_KEY = 'SYS_VERSION'"));
    else
        fixture.workstation()->exec(QStringLiteral("DELETE FROM M_SYS_PC WHERE SYS_CODE = ?"),
                                    {damage.mid(5)});

    // Taken after the damage, so that a difference later can only come from start-up.
    const QByteArray workstationBefore = fileDigest(fixture.workstationPath());
    const QByteArray dataBefore = fileDigest(fixture.dataPath());
    try {
        login::readStartup(fixture.folder());
        QFAIL("start-up went on");
    } catch (const db::DbError& error) {
        QVERIFY2(error.message().contains(messagePart), qPrintable(error.message()));
        // The two rows that drop a setting lack the word "workstation" and get the data path here,
        // but their namesFile is false, so it isn't used.
        const QString damaged =
            damage.contains(QStringLiteral("workstation")) ? fixture.workstationPath() : fixture.dataPath();
        if (namesFile)
            QVERIFY2(error.message().contains(damaged), qPrintable(error.message()));
    }
    QCOMPARE(fileDigest(fixture.workstationPath()), workstationBefore);
    QCOMPARE(fileDigest(fixture.dataPath()), dataBefore);
    // SQLite's default way of opening creates a missing file, so a removed workstation database
    // has to be still absent.
    QCOMPARE(QFile::exists(fixture.workstationPath()), damage != QStringLiteral("remove workstation"));
}

// "installed", "older" and "newer" are filled with the program's tables, "foreign" is left
// unfilled and "silent" points to a port without a server.
void StartupTest::serverDataDatabase_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("messagePart"); // empty: start-up goes on

    QTest::newRow("usable") << "installed"
                            << "";
    // Other than with a file, an older database on a server is an error and not an upgrade offer.
    QTest::newRow("older than the program") << "older"
                                            << "サーバーのデータベースはこのプログラムでは更新できません";
    QTest::newRow("newer than the program") << "newer"
                                            << "データベースのバージョン（4.0.2）";
    QTest::newRow("nothing listens") << "silent"
                                     << "応答しません";
    QTest::newRow("another program's database") << "foreign"
                                                << "M_SYSTEM";
}

// A workstation on a server: the server is named where a file's path would be, and a server that
// can't be used stops start-up with a message naming it.
void StartupTest::serverDataDatabase()
{
    // Asked before a ServerDatabase is created, since that needs the cluster.
    if (!test::ServerDatabase::available())
        QSKIP("no test cluster");
    QFETCH(QString, server);
    QFETCH(QString, messagePart);
    test::ProgramFolderFixture fixture;
    test::ServerDatabase database;
    // A copy, so changing the port for "silent" leaves the database object's own address alone.
    db::ServerAddress address = database.address();
    if (server == QLatin1String("silent")) {
        address.port = 1;
    } else if (server != QLatin1String("foreign")) {
        db::Connection data(address);
        db::schema::fillDataDatabase(data, db::schema::DataContent::Installed);
        // "installed" gives an empty text and keeps the version that the filling wrote; 3.9 and
        // 4.0.2 lie on either side of the program's 4.0.1.
        const QString version = server == QLatin1String("older")   ? QStringLiteral("3.9")
                                : server == QLatin1String("newer") ? QStringLiteral("4.0.2")
                                                                   : QString();
        if (!version.isEmpty())
            data.exec(QStringLiteral("UPDATE M_SYSTEM SET SYS_VALUES = ? WHERE SYS_KEY = 'SYS_VERSION'"),
                      {version});
    }
    // readStartup gets no address, so the server has to be stored in the workstation database
    // first.
    db::data_location::setServer(*fixture.workstation(), address);

    // Both outcomes are handled here: an empty messagePart demands a returned state, any other
    // text demands the exception.
    try {
        const login::StartupState state = login::readStartup(fixture.folder());
        QVERIFY2(messagePart.isEmpty(), "start-up went on");
        QCOMPARE(state.dataPath, address.displayName());
        QCOMPARE(state.connectionString, address.connectionString());
        QVERIFY(state.dataPresent);
        QCOMPARE(state.dataVersion, state.workstationVersion);
        QVERIFY(!login::upgradeOffered(state));
    } catch (const db::DbError& error) {
        QVERIFY2(!messagePart.isEmpty(), qPrintable(error.message()));
        QVERIFY2(error.message().contains(messagePart), qPrintable(error.message()));
        QVERIFY2(error.message().contains(address.displayName()), qPrintable(error.message()));
    }
}

// No widgets are used, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
