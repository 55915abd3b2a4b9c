#include "app/admin/AdminCommands.h"
#include "db/AdminPassword.h"
#include "db/Connection.h"
#include "db/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

using namespace kovra;

namespace {
struct Run {
    int status;
    QString out;
    QString err;
};

Run runCommand(const db::ProgramFolder& folder, const QStringList& arguments, const QString& input = {})
{
    QString inText = input;
    QString outText;
    QString errText;
    QTextStream in(&inText);
    QTextStream out(&outText);
    QTextStream err(&errText);
    const int status = admin::runCommand(arguments, folder, in, out, err);
    out.flush();
    err.flush();
    return {status, outText, errText};
}
} // namespace

class AdminCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initPreparesTheProgramFolder();
    void initFillsEmptyFiles_data();
    void initFillsEmptyFiles();
    void filesAreWithheldFromOthers_data();
    void filesAreWithheldFromOthers();
    void setAdminPasswordReadsStandardInput();
    void demoAddsRecords();
    void badArguments_data();
    void badArguments();
};

void AdminCommandsTest::initPreparesTheProgramFolder()
{
    QTemporaryDir dir;
    const db::ProgramFolder folder(dir.path());
    QCOMPARE(runCommand(folder, {QStringLiteral("init")}).status, 0);
    QVERIFY(QFile::exists(folder.workstationDatabase()));
    QVERIFY(QFile::exists(folder.templateDatabase()));
    QVERIFY(QFile::exists(folder.file(QStringLiteral("VARAVIDA4_VE.rivoz"))));
    {
        db::Connection data(folder.file(QStringLiteral("VARAVIDA4_VE.rivoz")));
        data.exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD) VALUES ('0000000001')"));
    }
    // A second run keeps what is there.
    const Run again = runCommand(folder, {QStringLiteral("init")});
    QCOMPARE(again.status, 0);
    QVERIFY(!again.out.contains(QStringLiteral("作成")));
    db::Connection data(folder.file(QStringLiteral("VARAVIDA4_VE.rivoz")));
    QCOMPARE(data.scalar(QStringLiteral("SELECT count(*) FROM M_PREF")).toInt(), 1);
}

void AdminCommandsTest::initFillsEmptyFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table"); // a table the filled database must have

    QTest::newRow("data database") << "VARAVIDA4_VE.rivoz"
                                   << "M_SYSTEM";
    QTest::newRow("workstation database") << "ZEDAZEZO4_ZUV.idude"
                                          << "M_SYS_PC";
    QTest::newRow("upgrade template") << "files/VARAVIDA4_VE.rivoz"
                                      << "T_OPE";
}

// An empty file (a copy that failed, a file made ready by hand) is no database: init fills it.
void AdminCommandsTest::initFillsEmptyFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, table);
    QTemporaryDir dir;
    const db::ProgramFolder folder(dir.path());
    QDir().mkpath(folder.file(QStringLiteral("files")));
    const QString path = folder.file(file);
    QVERIFY(QFile(path).open(QIODevice::WriteOnly));

    const Run run = runCommand(folder, {QStringLiteral("init")});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(QStringLiteral("作成: ") + path), qPrintable(run.out));
    db::Connection filled(path);
    QVERIFY(filled.database().tables().contains(table));
}

void AdminCommandsTest::filesAreWithheldFromOthers_data()
{
    QTest::addColumn<bool>("sharedWithGroup"); // the group may write to the program folder
    QTest::addColumn<QFile::Permissions>("expected");

    QTest::newRow("own folder") << false << (QFile::ReadOwner | QFile::WriteOwner);
    QTest::newRow("folder shared with a group")
        << true << (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

// Patient data and password hashes: no file of the program folder is open to others.
void AdminCommandsTest::filesAreWithheldFromOthers()
{
    QFETCH(bool, sharedWithGroup);
    QFETCH(QFile::Permissions, expected);
    QTemporaryDir dir;
    const db::ProgramFolder folder(dir.path());
    QVERIFY(QDir().mkpath(folder.file(QStringLiteral("files"))));
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions group = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup;
    const QFile::Permissions others = QFile::ReadOther | QFile::ExeOther;
    for (const QString& path : {folder.path(), folder.file(QStringLiteral("files"))})
        QVERIFY(QFile::setPermissions(path, sharedWithGroup ? owner | group | others : owner | others));
    QCOMPARE(runCommand(folder, {QStringLiteral("init")}).status, 0);
    QCOMPARE(runCommand(folder, {QStringLiteral("set-admin-password")}, QStringLiteral("s3cret\n")).status,
             0);
    for (const QString& path : {folder.workstationDatabase(), folder.templateDatabase(),
                                folder.file(QStringLiteral("VARAVIDA4_VE.rivoz")),
                                db::admin_password::settingsFile(folder)}) {
        const QFile::Permissions permissions =
            QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QVERIFY2(permissions == expected, qPrintable(path));
    }
}

void AdminCommandsTest::setAdminPasswordReadsStandardInput()
{
    QTemporaryDir dir;
    const db::ProgramFolder folder(dir.path());
    QCOMPARE(runCommand(folder, {QStringLiteral("set-admin-password")}, QStringLiteral("s3cret\n")).status,
             0);
    QVERIFY(db::admin_password::matches(folder, QStringLiteral("s3cret")));
    QCOMPARE(runCommand(folder, {QStringLiteral("set-admin-password")}, QStringLiteral("\n")).status, 2);
    QVERIFY(db::admin_password::matches(folder, QStringLiteral("s3cret")));
}

void AdminCommandsTest::demoAddsRecords()
{
    QTemporaryDir dir;
    const db::ProgramFolder folder(dir.path());
    QCOMPARE(runCommand(folder, {QStringLiteral("init")}).status, 0);
    const Run demo = runCommand(folder, {QStringLiteral("demo"), QStringLiteral("200"), QStringLiteral("7")});
    QCOMPARE(demo.status, 0);
    db::Connection data(folder.file(QStringLiteral("VARAVIDA4_VE.rivoz")));
    QCOMPARE(data.scalar(QStringLiteral("SELECT count(*) FROM T_OPE")).toInt(), 200);
}

void AdminCommandsTest::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");

    QTest::newRow("nothing") << QStringList{} << 2;
    QTest::newRow("unknown command") << QStringList{QStringLiteral("drop")} << 2;
    QTest::newRow("init with extra") << QStringList{QStringLiteral("init"), QStringLiteral("x")} << 2;
    QTest::newRow("demo without count") << QStringList{QStringLiteral("demo")} << 2;
    QTest::newRow("demo zero") << QStringList{QStringLiteral("demo"), QStringLiteral("0")} << 2;
    QTest::newRow("demo text") << QStringList{QStringLiteral("demo"), QStringLiteral("many")} << 2;
    QTest::newRow("demo bad seed") << QStringList{QStringLiteral("demo"), QStringLiteral("5"),
                                                  QStringLiteral("-1")}
                                   << 2;
    QTest::newRow("demo without databases") << QStringList{QStringLiteral("demo"), QStringLiteral("5")} << 1;
}

void AdminCommandsTest::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QTemporaryDir dir;
    const Run run = runCommand(db::ProgramFolder(dir.path()), arguments);
    QCOMPARE(run.status, status);
    QVERIFY(!run.err.isEmpty());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("ZEDAZEZO4_ZUV.idude"))));
}

QTEST_GUILESS_MAIN(AdminCommandsTest)
#include "tst_admin_commands.moc"
