/*
 * Runs the admin subcommands in-process on program folders made for the test, then checks the exit
 * status, the two output streams and the files and rows left behind. runCommand() puts strings in
 * place of the standard streams, and the prepare functions run init before they insert records,
 * because the databases must exist first. Most tests are tables: a _data slot lists arguments or
 * faults with the expected outcome, and its twin builds a folder, runs the command and compares.
 * Each run of a test has its own temporary folder, so no state passes between rows.
 */
#include "app/admin/AdminCommands.h"
#include "base/ProgramFolder.h"
#include "db/AdminPassword.h"
#include "db/Connection.h"
#include "spreadsheet/SmallTemplate.h"
#include "support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

using namespace kovra;

namespace {
// What one command left behind. The tests expect status 0 for work done, 1 for a command that was
// understood but could not do its work, and 2 for arguments it refuses.
struct Run {
    int status;
    QString out;
    QString err;
};

// QTextStream works on a QString through a pointer, so the input is copied into a local that
// outlives the call. Both output streams are flushed before their strings are copied into the
// result.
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

// `statistics` over the whole of April 2025 against ORVEN, with the arguments given after these.
QStringList statistics(const QStringList& more)
{
    // The start is written without leading zeros and the end with them, so a test that succeeds
    // with this list shows that both spellings are accepted.
    return QStringList{
               QStringLiteral("statistics"), QStringLiteral("--benchmark"), QStringLiteral("ORVEN"),
               QStringLiteral("--mode"),     QStringLiteral("index"),       QStringLiteral("--from"),
               QStringLiteral("2025/4/1"),   QStringLiteral("--to"),        QStringLiteral("2025/04/30")} +
           more;
}

// An initialised program folder with the ORVEN index-mode template, two doctors, a nurse, two wards
// and three appendectomies in April: D0001 on W01, D0002 on W01, D0001 on W02.
void prepareStatistics(const db::ProgramFolder& folder)
{
    // A failing QCOMPARE returns from this helper only: the test is marked as failed, but its
    // caller goes on.
    QCOMPARE(runCommand(folder, {QStringLiteral("init")}).status, 0);
    // statisticsRun() removes this same file for its row without a template, so the name has to
    // agree in both places.
    spreadsheet::test::writeSmallTemplate(folder.file(QStringLiteral("files/toukei_ORVEN.xlsx")));
    db::Connection data(folder.file(QStringLiteral("VARAVIDA4_VE.rivoz")));
    test::insertStaff(data, {.id = QStringLiteral("D0001"), .name = QStringLiteral("外科 一郎")});
    test::insertStaff(data, {.id = QStringLiteral("D0002"), .name = QStringLiteral("外科 二郎")});
    // The nurse is a known staff member who is no doctor, which statisticsRefusesUnknownKeys()
    // needs; her ID and name also serve as the holder of the record lock in statisticsRun().
    test::insertStaff(data, {.id = QStringLiteral("N0001"),
                             .name = QStringLiteral("看護 花子"),
                             .job = QStringLiteral("看護師")});
    test::insertWard(data, QStringLiteral("W01"), QStringLiteral("東病棟"));
    test::insertWard(data, QStringLiteral("W02"), QStringLiteral("西病棟"));
    const std::pair<const char*, const char*> operations[] = {
        {"D0001", "W01"}, {"D0002", "W01"}, {"D0001", "W02"}};
    int serial = 0;
    // The serial is padded to five digits, so the three operations get the IDs 250400001,
    // 250400002 and 250400003.
    for (const auto& [doctor, ward] : operations)
        test::insertSurgery(data, {.wardCd = QString::fromLatin1(ward),
                                   .doctor = QString::fromLatin1(doctor),
                                   .opeId = QStringLiteral("2504%1").arg(++serial, 5, 10, QLatin1Char('0'))});
}
// `report` of the first half of 2025 for JANIS, with the arguments given after these.
QStringList report(const QStringList& more)
{
    // badArguments_data() replaces JANIS and 2025/01/01 in this list by their text, so a change to
    // either literal must be made there too.
    return QStringList{QStringLiteral("report"),    QStringLiteral("--target"),   QStringLiteral("JANIS"),
                       QStringLiteral("--from"),    QStringLiteral("2025/01/01"), QStringLiteral("--to"),
                       QStringLiteral("2025/06/30")} +
           more;
}

// An initialised program folder with two complete appendectomies in April 2025 on a known patient,
// surgeon and ward; a faulty folder gives the second one a ward that does not exist.
void prepareReport(const db::ProgramFolder& folder, bool faulty)
{
    QCOMPARE(runCommand(folder, {QStringLiteral("init")}).status, 0);
    db::Connection data(folder.file(QStringLiteral("VARAVIDA4_VE.rivoz")));
    test::insertStaff(data, {.id = QStringLiteral("D0001")});
    test::insertWard(data, QStringLiteral("W01"), QStringLiteral("東病棟"));
    test::insertPatient(data, QStringLiteral("0000000001"), QStringLiteral("患者 花子"), QDate(1960, 5, 5),
                        QStringLiteral("F"));
    // The days 1 and 2 tell the two operations apart: the faulty case below picks the second one
    // by its date.
    for (int day = 1; day <= 2; ++day)
        test::insertSurgery(data, {.opeDate = QDate(2025, 4, day), .doctor = QStringLiteral("D0001")});
    // There is no WHERE, so both operations get these answers. The ward is then the only fault
    // that reportRun() finds in a faulty folder.
    data.exec(QStringLiteral("UPDATE T_OPE SET WOUND_CONTAMINATION = '2', ASA = '1', EMERGENCY = '0', "
                             "ENDOSCOPE = '0', BURIED = '0'"));
    if (faulty)
        data.exec(QStringLiteral("UPDATE T_OPE SET WARD_CD = 'ZZ' WHERE OPE_DATE = '2025-04-02'"));
}

} // namespace

// Qt Test calls the private slots in the order declared here. A slot with a _data twin runs once
// for each row of the twin's table, and QFETCH must name a column and its type exactly as
// addColumn did.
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
    void statisticsRefusesUnknownKeys_data();
    void statisticsRefusesUnknownKeys();
    void statisticsRun_data();
    void statisticsRun();
    void reportRun_data();
    void reportRun();
    void loadBenchmark_data();
    void loadBenchmark();
};

// The row put into M_PREF between two runs of init is the proof that nothing is rebuilt: a data
// database created anew would not hold it. The missing 作成 in the second output shows that no file
// was reported as created either.
void AdminCommandsTest::initPreparesTheProgramFolder()
{
    QTemporaryDir dir;
    const db::ProgramFolder folder(dir.path());
    QCOMPARE(runCommand(folder, {QStringLiteral("init")}).status, 0);
    QVERIFY(QFile::exists(folder.workstationDatabase()));
    QVERIFY(QFile::exists(folder.templateDatabase()));
    QVERIFY(QFile::exists(folder.file(QStringLiteral("VARAVIDA4_VE.rivoz"))));
    {
        // The block ends this connection before init opens the same file again.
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
    // One row places its file under files/, which a fresh temporary folder lacks, and QFile does
    // not create parent folders.
    QDir().mkpath(folder.file(QStringLiteral("files")));
    const QString path = folder.file(file);
    // Opening for writing creates the file with zero bytes. The temporary QFile closes it at the
    // end of the statement, before init looks at it.
    QVERIFY(QFile(path).open(QIODevice::WriteOnly));

    const Run run = runCommand(folder, {QStringLiteral("init")});
    QCOMPARE(run.status, 0);
    // The file was there already, yet it must be reported as created: what counts is that it held
    // no database.
    QVERIFY2(run.out.contains(QStringLiteral("作成: ") + path), qPrintable(run.out));
    db::Connection filled(path);
    QVERIFY(filled.database().tables().contains(table));
}

void AdminCommandsTest::filesAreWithheldFromOthers_data()
{
    QTest::addColumn<bool>("sharedWithGroup"); // the group may write to the program folder
    QTest::addColumn<QFile::Permissions>("expected");

    // In octal the expected modes are 0600 for a folder of one's own and 0660 for one the group
    // may write to. Others get nothing in either case.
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
    // The folders get 0775 when shared and 0705 when not. Others may read and enter them both
    // times, so the result depends on the permissions of the files themselves.
    for (const QString& path : {folder.path(), folder.file(QStringLiteral("files"))})
        QVERIFY(QFile::setPermissions(path, sharedWithGroup ? owner | group | others : owner | others));
    QCOMPARE(runCommand(folder, {QStringLiteral("init")}).status, 0);
    // The settings file with the password is among the files checked below, so it has to be
    // written first.
    QCOMPARE(runCommand(folder, {QStringLiteral("set-admin-password")}, QStringLiteral("s3cret\n")).status,
             0);
    for (const QString& path :
         {folder.workstationDatabase(), folder.templateDatabase(),
          folder.file(QStringLiteral("VARAVIDA4_VE.rivoz")), db::admin_password::settingsFile(folder)}) {
        // Qt reports the rights of the current user in bits of their own, beside those of the
        // owner. They are masked out so that the comparison sees owner, group and others alone.
        const QFile::Permissions permissions =
            QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QVERIFY2(permissions == expected, qPrintable(path));
    }
}

// The line break that ends the input is not part of the password, as the match with s3cret shows.
// An empty line is refused with status 2 and leaves the earlier password in force. No init is
// needed beforehand.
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

// The arguments after demo are the number of operations and the seed. The count of exactly 200
// also relies on init leaving T_OPE empty.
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
    QTest::addColumn<QString>("reason"); // the start of standard error; empty: any text
    QTest::addColumn<QString>("usage");  // the usage that standard error shows; empty: not looked at

    // Plain literals may fill the QString columns, because Qt Test converts them from UTF-8.
    QTest::newRow("nothing") << QStringList{} << 2 << ""
                             << "kovra-admin init";
    QTest::newRow("unknown command") << QStringList{QStringLiteral("drop")} << 2 << ""
                                     << "kovra-admin init";
    QTest::newRow("init with extra") << QStringList{QStringLiteral("init"), QStringLiteral("x")} << 2 << ""
                                     << "kovra-admin init";
    QTest::newRow("demo without count") << QStringList{QStringLiteral("demo")} << 2 << ""
                                        << "kovra-admin demo";
    QTest::newRow("demo zero") << QStringList{QStringLiteral("demo"), QStringLiteral("0")} << 2 << ""
                               << "kovra-admin demo";
    QTest::newRow("demo text") << QStringList{QStringLiteral("demo"), QStringLiteral("many")} << 2 << ""
                               << "kovra-admin demo";
    QTest::newRow("demo bad seed") << QStringList{QStringLiteral("demo"), QStringLiteral("5"),
                                                  QStringLiteral("-1")}
                                   << 2 << ""
                                   << "kovra-admin demo";
    // These arguments are in order and only the databases are missing, hence status 1 instead of 2
    // and no usage to look for.
    QTest::newRow("demo without databases")
        << QStringList{QStringLiteral("demo"), QStringLiteral("5")} << 1 << ""
        << "";

    const QStringList xlsx{QStringLiteral("--out"), QStringLiteral("out.xlsx")};
    const QString statisticsUsage = QStringLiteral("kovra-admin statistics");
    // Builds the whole list because statistics() fixes both dates. It leaves out --out, so the
    // rows append xlsx themselves; otherwise the missing option could be refused in place of the
    // date.
    const auto over = [](const char* from, const char* to) {
        return QStringList{
            QStringLiteral("statistics"), QStringLiteral("--benchmark"), QStringLiteral("ORVEN"),
            QStringLiteral("--mode"),     QStringLiteral("index"),       QStringLiteral("--from"),
            QString::fromUtf8(from),      QStringLiteral("--to"),        QString::fromUtf8(to)};
    };
    QTest::newRow("statistics: no --out")
        << statistics({}) << 2 << "--out を指定してください。" << statisticsUsage;
    // --out is the last word here, so nothing follows that could be its value.
    QTest::newRow("statistics: no value")
        << statistics({QStringLiteral("--out")}) << 2 << "--out の値がありません。" << statisticsUsage;
    QTest::newRow("statistics: unknown option")
        << statistics(xlsx + QStringList{QStringLiteral("--doctor"), QStringLiteral("D0001")}) << 2
        << "不明な指定です: --doctor" << statisticsUsage;
    QTest::newRow("statistics: option twice")
        << statistics(xlsx + QStringList{QStringLiteral("--mode"), QStringLiteral("index")}) << 2
        << "--mode が2回指定されています。" << statisticsUsage;
    // 2025/02/30 has the right form but names no day of the calendar. It is refused with the same
    // kind of message as plain text.
    QTest::newRow("statistics: no such day")
        << over("2025/02/30", "2025/04/30") + xlsx << 2 << "--from は年/月/日の日付です" << statisticsUsage;
    QTest::newRow("statistics: not a date")
        << over("2025/04/01", "April") + xlsx << 2 << "--to は年/月/日の日付です" << statisticsUsage;
    // replaceInStrings changes the text wherever it occurs in the list. That is enough here
    // because ORVEN, and index in the next row, each occur in one element only.
    QTest::newRow("statistics: unknown benchmark")
        << statistics(xlsx).replaceInStrings(QStringLiteral("ORVEN"), QStringLiteral("CDC")) << 2
        << "--benchmark は ORVEN、NHSN、JANIS のいずれかです。" << statisticsUsage;
    QTest::newRow("statistics: unknown mode")
        << statistics(xlsx).replaceInStrings(QStringLiteral("index"), QStringLiteral("doctor")) << 2
        << "--mode は index" << statisticsUsage;

    const QStringList txt{QStringLiteral("--out"), QStringLiteral("out.txt")};
    const QString reportUsage = QStringLiteral("kovra-admin report");
    QTest::newRow("report: no --out") << report({}) << 2 << "--out を指定してください。" << reportUsage;
    QTest::newRow("report: unknown target")
        << report(txt).replaceInStrings(QStringLiteral("JANIS"), QStringLiteral("NHSN")) << 2
        << "--target は JANIS か ORVEN です。" << reportUsage;
    QTest::newRow("report: unknown layout")
        << report(txt + QStringList{QStringLiteral("--layout"), QStringLiteral("V302")}) << 2
        << "--layout は V301" << reportUsage;
    // --force takes no value, so the second one can't be read as the value of the first and has to
    // be noticed as a repetition.
    QTest::newRow("report: switch twice")
        << report(txt + QStringList{QStringLiteral("--force"), QStringLiteral("--force")}) << 2
        << "--force が2回指定されています。" << reportUsage;
    // The start becomes 2025/07/01 against an end of 2025/06/30. A report refuses this as a bad
    // argument with status 2, while statistics ends with status 1 for a reversed period, as
    // statisticsRun_data() expects.
    QTest::newRow("report: reversed period")
        << report(txt).replaceInStrings(QStringLiteral("2025/01/01"), QStringLiteral("2025/07/01")) << 2
        << "手術日：開始年月＜終了年月を入力して下さい。" << reportUsage;
}

// Refused before anything is opened or created, with the reason and the subcommand's usage.
void AdminCommandsTest::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, reason);
    QFETCH(QString, usage);
    QTemporaryDir dir;
    const Run run = runCommand(db::ProgramFolder(dir.path()), arguments);
    QCOMPARE(run.status, status);
    QVERIFY(!run.err.isEmpty());
    // Each string starts with and contains the empty string, so a row with an empty reason or
    // usage asks only that standard error is not empty.
    QVERIFY2(run.err.startsWith(reason), qPrintable(run.err));
    QVERIFY2(run.err.contains(usage), qPrintable(run.err));
    // The folder starts out empty, so a workstation database in it could only come from the
    // refused command.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("ZEDAZEZO4_ZUV.idude"))));
}

void AdminCommandsTest::statisticsRefusesUnknownKeys_data()
{
    QTest::addColumn<QStringList>("narrowing");
    QTest::addColumn<QString>("unknown");

    // The first key is known and the second is not: one bad key is enough to refuse the whole
    // list, and the message must name that key.
    QTest::newRow("staff ID not in the master")
        << QStringList{QStringLiteral("--surgeon"), QStringLiteral("D0001,D0999")} << "D0999";
    // N0001 is in the staff master, so this row fails if the check looks only at whether the ID
    // exists.
    QTest::newRow("staff ID of a nurse")
        << QStringList{QStringLiteral("--surgeon"), QStringLiteral("N0001")} << "N0001";
    QTest::newRow("ward code") << QStringList{QStringLiteral("--ward"), QStringLiteral("W09")} << "W09";
    QTest::newRow("procedure code") << QStringList{QStringLiteral("--procedure"), QStringLiteral("APPX")}
                                    << "APPX";
}

// The command line names surgeons and wards by their keys: a key that names nothing is a bad
// argument, not a run that quietly counts nothing.
void AdminCommandsTest::statisticsRefusesUnknownKeys()
{
    QFETCH(QStringList, narrowing);
    QFETCH(QString, unknown);
    QTemporaryDir dir;
    const db::ProgramFolder folder(dir.path());
    prepareStatistics(folder);
    const QString target = dir.filePath(QStringLiteral("out.xlsx"));

    // Keys can only be judged against the master data, so this refusal comes after the databases
    // are opened, unlike those in badArguments(). It still counts as a bad argument, status 2, and
    // leaves no workbook.
    const Run run = runCommand(folder, statistics(narrowing + QStringList{QStringLiteral("--out"), target}));
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(unknown), qPrintable(run.err));
    QVERIFY(!QFile::exists(target));
}

void AdminCommandsTest::statisticsRun_data()
{
    QTest::addColumn<bool>("withBenchmark");
    QTest::addColumn<bool>("lockHeld");
    QTest::addColumn<bool>("withTemplate");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("counted");      // operations in T_OPE_ANALYZE_WK afterwards
    QTest::addColumn<QString>("errStart"); // empty: nothing on standard error
    QTest::addColumn<bool>("reversed");    // the period from 2025/04/30 to 2025/04/01

    QTest::newRow("written") << true << false << true << 0 << 1 << "" << false;
    // An empty benchmark master is no failure: the workbook is written and the status is 0, but
    // standard error carries the note.
    QTest::newRow("benchmark master empty: written, with the note")
        << false << false << true << 0 << 1
        << "指標マスタ（ORVEN）にデータがありません。このプログラムは指標値を同梱していません。病院で公式の指"
           "標表を取り込んでください（「指標一括取込」または kovra-admin load-benchmark）。\n"
        << false;
    QTest::newRow("a surgery record is open: nothing counted")
        << true << true << true << 1 << 0
        << "[看護 花子 ]さんが手術データを操作中のため、[統計解析]は現在使用できません」\n"
        << false;
    // Status 1 together with one counted operation fixes the order of work: the working table is
    // filled before the template is opened, and it keeps its rows when that fails.
    QTest::newRow("template missing: counted, not written")
        << true << false << false << 1 << 1 << "エラー: ブックを開けません: " << false;
    QTest::newRow("reversed period: nothing counted")
        << true << false << true << 1 << 0 << "手術日：開始年月日＜終了年月日を入力して下さい。\n"
        << true;
}

// Surgeon D0001 on ward W01 selects one of the three operations; the workbook is written where
// --out says.
void AdminCommandsTest::statisticsRun()
{
    QFETCH(bool, withBenchmark);
    QFETCH(bool, lockHeld);
    QFETCH(bool, withTemplate);
    QFETCH(int, status);
    QFETCH(int, counted);
    QFETCH(QString, errStart);
    QFETCH(bool, reversed);
    QTemporaryDir dir;
    const db::ProgramFolder folder(dir.path());
    prepareStatistics(folder);
    {
        db::Connection data(folder.file(QStringLiteral("VARAVIDA4_VE.rivoz")));
        // Kind 0 is ORVEN, the number that loadBenchmark_data() also expects for it. A single row
        // is enough for the note about the empty master to stay away.
        if (withBenchmark)
            data.exec(
                QStringLiteral("INSERT INTO M_INDEX (INDEX_KIND, OPE_CD, INDEX_DETAIL, OPE_TIME, INDEX0) "
                               "VALUES (0, 'APPY', '99', 60, 5.0)"));
        // The name given here is the one the refusal has to show, so it must match the text in the
        // table row.
        if (lockHeld)
            test::insertRecordLock(data, QStringLiteral("N0001"), QStringLiteral("看護 花子"),
                                   QStringLiteral("10.0.0.9"), 0);
    }
    if (!withTemplate)
        QVERIFY(QFile::remove(folder.file(QStringLiteral("files/toukei_ORVEN.xlsx"))));
    const QString target = dir.filePath(QStringLiteral("統計.xlsx"));

    QStringList arguments =
        statistics({QStringLiteral("--surgeon"), QStringLiteral("D0001"), QStringLiteral("--ward"),
                    QStringLiteral("W01"), QStringLiteral("--out"), target});
    if (reversed) {
        // An option's value is the element right after it, hence the + 1. Both dates stay valid on
        // their own; only their order is wrong.
        arguments[arguments.indexOf(QStringLiteral("--from")) + 1] = QStringLiteral("2025/04/30");
        arguments[arguments.indexOf(QStringLiteral("--to")) + 1] = QStringLiteral("2025/04/01");
    }
    const Run run = runCommand(folder, arguments);
    QCOMPARE(run.status, status);
    // An empty errStart is strict here, unlike the empty reason in badArguments(): standard error
    // must then be empty too. Otherwise the text has to begin with errStart and may go on, for
    // example with the path of the missing template.
    QVERIFY2(run.err.left(errStart.size()) == errStart && run.err.isEmpty() == errStart.isEmpty(),
             qPrintable(QStringLiteral("[%1]").arg(run.err)));
    QCOMPARE(QFile::exists(target), status == 0);
    db::Connection data(folder.file(QStringLiteral("VARAVIDA4_VE.rivoz")));
    // Of D0001 on W01, D0002 on W01 and D0001 on W02, the surgeon drops the second and the ward
    // the third, which leaves 1. If either condition were enough, the count would be 3.
    QCOMPARE(data.scalar(QStringLiteral("SELECT count(*) FROM T_OPE_ANALYZE_WK")).toInt(), counted);
    if (status == 0)
        QVERIFY2(run.out.contains(target), qPrintable(run.out));
}

void AdminCommandsTest::reportRun_data()
{
    QTest::addColumn<bool>("faulty");
    QTest::addColumn<bool>("facilityIdSet");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("lines"); // of the report file; -1: no file
    QTest::addColumn<QString>("errStart");

    // The bare file name is only a marker: reportRun() replaces it with a path inside its
    // temporary folder.
    const QStringList errors{QStringLiteral("--errors"), QStringLiteral("errors.csv")};
    QTest::newRow("clean") << false << true << "2025" << QStringList() << 0 << 2 << "";
    QTest::newRow("faulty: listed, not written")
        << true << true << "2025" << errors << 1 << -1 << "エラーのある手術が 1 件あります（全 2 件）。";
    // With --force the faulty operation is written as well, so the file has the same two lines as
    // the clean one, and standard error stays empty.
    QTest::newRow("faulty, forced") << true << true << "2025"
                                    << errors + QStringList{QStringLiteral("--force")} << 0 << 2 << "";
    // The operations are from April 2025, so the same half-year of 2024 holds none. That is status
    // 1 without a file, not an empty report.
    QTest::newRow("no record in the period")
        << false << true << "2024" << QStringList() << 1 << -1 << "出力対象データが０件です。";
    QTest::newRow("facility ID not set")
        << false << false << "2025" << QStringList() << 1 << -1
        << "JANISIDが設定されていません。\n『システム設計』から設定して下さい。";
}

// The error list goes to standard output and, with --errors, to a UTF-8 CSV file a team can sort.
void AdminCommandsTest::reportRun()
{
    QFETCH(bool, faulty);
    QFETCH(bool, facilityIdSet);
    QFETCH(QString, year);
    QFETCH(QStringList, more);
    QFETCH(int, status);
    QFETCH(int, lines);
    QFETCH(QString, errStart);
    QTemporaryDir dir;
    const db::ProgramFolder folder(dir.path());
    prepareReport(folder, faulty);
    // The other rows run with the value that init left under this key.
    if (!facilityIdSet) {
        db::Connection data(folder.file(QStringLiteral("VARAVIDA4_VE.rivoz")));
        data.exec(QStringLiteral("UPDATE M_SYSTEM SET SYS_VALUES = '' WHERE SYS_KEY = 'JANIS_CD'"));
    }
    // Put together here and not with report(), because the year varies by row. replaceInStrings
    // alters `more` in place, which is harmless since QFETCH gave this run its own copy.
    const QStringList arguments =
        QStringList{QStringLiteral("report"),
                    QStringLiteral("--target"),
                    QStringLiteral("JANIS"),
                    QStringLiteral("--from"),
                    year + QStringLiteral("/01/01"),
                    QStringLiteral("--to"),
                    year + QStringLiteral("/06/30"),
                    QStringLiteral("--out"),
                    dir.filePath(QStringLiteral("out.txt"))} +
        more.replaceInStrings(QStringLiteral("errors.csv"), dir.filePath(QStringLiteral("errors.csv")));

    const Run run = runCommand(folder, arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.left(errStart.size()) == errStart && run.err.isEmpty() == errStart.isEmpty(),
             qPrintable(run.err));
    QFile file(dir.filePath(QStringLiteral("out.txt")));
    QCOMPARE(file.exists(), lines >= 0);
    if (lines >= 0) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Line ends are counted, so the last line counts only if it is closed with CR LF too.
        QCOMPARE(file.readAll().count("\r\n"), lines);
    }
    // This holds for both faulty rows: --force changes whether the report is written, not whether
    // the errors are listed.
    if (faulty) {
        QVERIFY2(run.out.contains(QStringLiteral("病棟に誤りがあります。")), qPrintable(run.out));
        QFile csv(dir.filePath(QStringLiteral("errors.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The whole file is compared, so it must hold the heading and exactly one error, that of
        // operation 2, the one prepareReport() moved to ward ZZ.
        QCOMPARE(QString::fromUtf8(csv.readAll()),
                 QStringLiteral("登録番号,エラー内容\r\n2,病棟に誤りがあります。\r\n"));
    }
}

void AdminCommandsTest::loadBenchmark_data()
{
    QTest::addColumn<QStringList>("options"); // after the file
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("line"); // the one data line; empty: none
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("logged"); // the M_INDEX_LOAD row; empty: none
    QTest::addColumn<QString>("said");   // on the error stream; empty: not checked

    // Heading and line have 11 fields each. In the line, R-1, SUM and ENDO_INDEX are empty, so the
    // accepted rows also show that blanks are allowed there; the comma at the end is the empty
    // last field.
    const QString heading = QStringLiteral("CD,T,SIR,R-1,R0,R1,R2,R3,SUM,ENDO,ENDO_INDEX");
    const QString line = QStringLiteral("APPY,60,1,,1.5,2.5,3.5,4.5,,0,");
    const QStringList orven{QStringLiteral("--kind"), QStringLiteral("ORVEN"), QStringLiteral("--source"),
                            QStringLiteral("試験用の表")};
    QTest::newRow("NHSN with its source and version")
        << QStringList{QStringLiteral("--kind"),     QStringLiteral("NHSN"),      QStringLiteral("--source"),
                       QStringLiteral("試験用の表"), QStringLiteral("--version"), QStringLiteral("2025年版")}
        << heading << line << 0 << "1|試験用の表|2025年版|1"
        << "";
    QTest::newRow("JANIS without a version")
        << QStringList{QStringLiteral("--kind"), QStringLiteral("JANIS"), QStringLiteral("--source"),
                       QStringLiteral("試験用の表")}
        << heading << line << 0 << "2|試験用の表|~|1"
        << "";
    // section() counts from 0 and includes both ends, so 0 to 9 keeps ten fields and drops
    // ENDO_INDEX.
    QTest::newRow("heading of 10 fields") << orven << heading.section(u',', 0, 9) << line << 1 << ""
                                          << "形式が異なります。";
    QTest::newRow("heading only") << orven << heading << "" << 1 << ""
                                  << "取込み対象の件数が０件です。";
    // An unknown procedure is loaded and logged like a known one, with status 0; standard error
    // only warns that statistics won't use it.
    QTest::newRow("procedure that M_OPE lacks")
        << orven << heading << "NEWCD,60,1,,1.5,2.5,3.5,4.5,,0," << 0 << "0|試験用の表|~|1"
        << "手術手技マスタ（M_OPE）にない手術手技コードは統計には使われません: データ 1 行目 OPE_CD「NEWCD」";
    QTest::newRow("unknown kind") << QStringList{QStringLiteral("--kind"), QStringLiteral("CDC"),
                                                 QStringLiteral("--source"), QStringLiteral("試験用の表")}
                                  << heading << line << 2 << ""
                                  << "";
    QTest::newRow("source missing") << QStringList{QStringLiteral("--kind"), QStringLiteral("NHSN")}
                                    << heading << line << 2 << ""
                                    << "";
}

// The file of "指標一括取込" loaded for any benchmark; the load is recorded with the rows it wrote.
void AdminCommandsTest::loadBenchmark()
{
    QFETCH(QStringList, options);
    QFETCH(QString, heading);
    QFETCH(QString, line);
    QFETCH(int, status);
    QFETCH(QString, logged);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const db::ProgramFolder folder(dir.path());
    QCOMPARE(runCommand(folder, {QStringLiteral("init")}).status, 0);
    const QString file = dir.filePath(QStringLiteral("index.csv"));
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::WriteOnly));
    // The headings and lines of the table are plain ASCII, which Latin-1 keeps unchanged. Japanese
    // text in a new row would be lost here.
    csv.write(heading.toLatin1() + "\r\n");
    if (!line.isEmpty())
        csv.write(line.toLatin1() + "\r\n");
    // Closing writes out what QFile still buffers, so the command reads the complete file.
    csv.close();

    const Run run = runCommand(folder, QStringList{QStringLiteral("load-benchmark"), file} + options);
    QVERIFY2(run.status == status, qPrintable(run.err));
    db::Connection data(folder.file(QStringLiteral("VARAVIDA4_VE.rivoz")));
    // Joins kind, source, version and row count into one string, such as 1|試験用の表|2025年版|1. In SQL
    // a NULL would make the whole result NULL, so a missing version is shown as ~.
    const QVariant row =
        data.scalar(QStringLiteral("SELECT INDEX_KIND || '|' || SOURCE || '|' || COALESCE(VERSION, '~') || "
                                   "'|' || ROW_COUNT FROM M_INDEX_LOAD"));
    QCOMPARE(row.toString(), logged);
    // Each file has at most one data line, so a logged load means one row in M_INDEX. A failed
    // load must leave both tables empty.
    QCOMPARE(data.scalar(QStringLiteral("SELECT count(*) FROM M_INDEX")).toInt(), logged.isEmpty() ? 0 : 1);
    QVERIFY2(said.isEmpty() || run.err.startsWith(said), qPrintable(run.err));
}

// Runs with a QCoreApplication, so no display is needed. The .moc file is included because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(AdminCommandsTest)
#include "tst_admin_commands.moc"
