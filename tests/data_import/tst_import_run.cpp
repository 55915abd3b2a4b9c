/*
 * Runs ImportJob on small CSV files and checks the outcome it reports, the rows left in the data
 * database and the safety copy in the backup folder. Each test starts from a new program folder
 * made by init(), puts in the records it needs, and calls importLines(), which writes the file in
 * CP932 and runs the job at the fixed time kNow. The results are read back through the same
 * connection with rows() and count(), while checkCopyOfData() compares the copy with the data
 * database. Tests with a _data() table go through init() and cleanup() for each row of it.
 */
#include "base/Failure.h"
#include "db/Connection.h"
#include "db/DatabaseCopy.h"
#include "db/Passwords.h"
#include "db/Schema.h"
#include "db/Settings.h"
#include "libs/data_import/ImportJob.h"
#include "support/ProgramFolderFixture.h"
#include "support/SurgeryImportRow.h"
#include "textio/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QtTest>

using namespace kovra;
using namespace kovra::data_import;

namespace {

// The job gets its time from here and not from the clock, so expected values can be written out:
// 2025-03-05 14:07:09 gives the copy's name 20250305_140709.dmp and the IMPORT_TIME of imported
// surgeries.
const QDateTime kNow(QDate(2025, 3, 5), QTime(14, 7, 9));

// The keys of changes are column numbers counted from 1, as in the messages the tests expect.
// Fields are joined without quoting, so a value holding a comma would shift the columns after it.
QString surgeryLine(int opeNo, bool robot, const QMap<int, QString>& changes = {})
{
    return test::validSurgeryImportRow(opeNo, robot, changes).join(u',');
}

// Only the number of names matters to the tests; it has to match the layout of the kind imported,
// such as 56 or 57 for surgeries and 4 for pathogens.
QString header(int columns)
{
    QStringList names;
    for (int column = 1; column <= columns; ++column)
        names << QStringLiteral("項目%1").arg(column);
    return names.join(u',');
}

} // namespace

class ImportRunTest : public QObject {
    Q_OBJECT

private slots:
    // The backup folder must exist before a job runs, and the fixture before the connection to its
    // database is taken.
    void init()
    {
        m_fixture = std::make_unique<test::ProgramFolderFixture>();
        m_backups = m_fixture->folder().file(QStringLiteral("backup"));
        QVERIFY(QDir().mkpath(m_backups));
        m_data = m_fixture->data();
    }
    void cleanup()
    {
        // The connection is closed before the fixture that owns the database it is open on.
        m_data.reset();
        m_fixture.reset();
    }

    // The second row's error stops the run: the first row is not stored either, the copy was made.
    void rowErrorStoresNothing()
    {
        const common::JobOutcome outcome =
            importLines(ImportKind::Patients, {QStringLiteral("ID,名前,カナ,生年月日,性別"),
                                               QStringLiteral("0000000001,表 能子,ﾋｮｳ,1960/5/5,F"),
                                               QStringLiteral("0000000002,,ｶﾅ,1970/1/1,M")});
        QCOMPARE(outcome.status, common::JobOutcome::Status::Refused);
        QCOMPARE(outcome.refusalTitle, QStringLiteral("入力エラー"));
        // Line:2 counts data rows, not lines of the file: with the header, the patient without a
        // name stands on the third line.
        QCOMPARE(outcome.refusal, QStringLiteral("Line:2\n患者名を入力して下さい。"));
        QCOMPARE(count(QStringLiteral("M_PREF")), 0);
        QCOMPARE(outcome.safetyCopy, m_backups + QStringLiteral("/20250305_140709.dmp"));
        checkCopyOfData(outcome.safetyCopy);
        // The copy keeps the modification time of the database file. Equal times also show that
        // the refused run has not written to the file since. A server's data goes into a newly
        // made file, so there is nothing to compare there.
        if (!test::ProgramFolderFixture::onServer())
            QCOMPARE(QFileInfo(outcome.safetyCopy).lastModified(),
                     QFileInfo(m_fixture->dataPath()).lastModified());
    }

    // One row meets a stored patient and replaces its values, the other is new; both count as
    // imported.
    void patientsAreAddedAndUpdated()
    {
        test::insertPatient(data(), QStringLiteral("0000000001"), QStringLiteral("旧 名前"),
                            QDate(1950, 1, 1), QStringLiteral("M"));
        // The quotes keep the comma inside the name instead of starting a new column, and the time
        // after the birth date is dropped: 1960/5/5 0:00 is stored as 1960-05-05.
        const common::JobOutcome outcome =
            importLines(ImportKind::Patients, {QStringLiteral("ID,名前,カナ,生年月日,性別"),
                                               QStringLiteral("0000000001,\"表, 能子\",ﾋｮｳ,1960/5/5 0:00,F"),
                                               QStringLiteral("0000000002,ソ 一郎,ｿ,1970/12/31,M")});
        QCOMPARE(outcome.status, common::JobOutcome::Status::Done);
        QCOMPARE(outcome.count, qint64(2));
        QCOMPARE(
            rows(QStringLiteral("SELECT PREF_CD, PREF_NAME, BIRTH_YMD, SEX_CD FROM M_PREF ORDER BY PREF_CD")),
            QStringList({QStringLiteral("0000000001|表, 能子|1960-05-05|F"),
                         QStringLiteral("0000000002|ソ 一郎|1970-12-31|M")}));
    }

    // Conversions of the surgery layout, for a stored record (every column but OTHER_TEXT rewritten, an
    // empty serial stored as no value, no robot column in the short layout) and for a new one.
    void surgeriesAreConverted()
    {
        test::insertSurgery(data(), {.opeNo = 7});
        // Both columns get a value beforehand so that the result tells them apart: OTHER_TEXT must
        // survive the import, while ROBOT must come out empty.
        data().exec(QStringLiteral("UPDATE T_OPE SET OTHER_TEXT = 'kept', ROBOT = '1' WHERE OPE_NO = 7"));
        const common::JobOutcome outcome = importLines(
            ImportKind::SurgeriesWithoutRobot,
            {header(56),
             surgeryLine(7, false,
                         {{17, QStringLiteral("1")},
                          {42, QStringLiteral("TRUE")},
                          {43, QStringLiteral("1")},
                          {51, QStringLiteral("true")},
                          {32, QStringLiteral("2020/1/1")}}),
             surgeryLine(
                 8, false,
                 {{17, QStringLiteral("1")}, {18, QStringLiteral("2025/4/9")}, {36, QStringLiteral("12")}})});
        QCOMPARE(outcome.status, common::JobOutcome::Status::Done);
        // Both rows have 1 in column 17, but only record 8, with a date in column 18, ends with
        // SSI 1. The flags take TRUE in either case as True, while the 1 in column 43 becomes
        // False. INPUT_DATE and IMPORT_TIME are kNow's; the 2020/1/1 of column 32 appears in
        // neither. The CASE is needed because rows() shows a null and an empty text alike.
        QCOMPARE(
            rows(QStringLiteral("SELECT OPE_NO, SSI, SSI_DATE, UNIQUE_121, UNIQUE_122, UNIQUE_221, "
                                "INPUT_DATE, IMPORT_TIME, OTHER_TEXT, ROBOT, "
                                "CASE WHEN OPE_ID_SERIAL IS NULL THEN 1 ELSE 0 END "
                                "FROM T_OPE ORDER BY OPE_NO")),
            QStringList({QStringLiteral("7|0||True|False|True|2025-03-05|2025-03-05 14:07:09|kept||1"),
                         QStringLiteral("8|1|2025-04-09|False|False|False|2025-03-05|2025-03-05 14:07:09||"
                                        "|0")}));
    }

    void robotColumnIsStoredFromTheLongLayout()
    {
        const common::JobOutcome outcome = importLines(
            ImportKind::SurgeriesWithRobot, {header(57), surgeryLine(3, true, {{57, QStringLiteral("1")}})});
        QCOMPARE(outcome.status, common::JobOutcome::Status::Done);
        QCOMPARE(rows(QStringLiteral("SELECT ROBOT FROM T_OPE")), QStringList{QStringLiteral("1")});
    }

    // The staff master is replaced whole, except the built-in administrator; passwords are hashed.
    void staffReplacedButSystemKept()
    {
        // Identifier and stored password are kept as one text, so that a change to either shows in
        // the comparison after the import.
        const QString systemBefore =
            rows(QStringLiteral("SELECT USER_ID, PASS_WORD FROM M_USER WHERE USER_ID = 'system'")).value(0);
        test::insertStaff(data(), {.id = QStringLiteral("OLD01")});
        // The file tries to overwrite the administrator with a new name and password, and brings
        // one ordinary member of staff.
        const common::JobOutcome outcome = importLines(
            ImportKind::Staff,
            {header(11), QStringLiteral("system,乗っ取り,ｼｽﾃﾑ,管理,True,True,True,True,IT,True,pw"),
             QStringLiteral("D0001,外科 太郎,ｹﾞｶ,医師,true,,FALSE,1,外科,TRUE,secret")});
        QCOMPARE(outcome.status, common::JobOutcome::Status::Done);
        // The row for system is passed over without an error and is not counted, so two data rows
        // give 1.
        QCOMPARE(outcome.count, qint64(1));
        QCOMPARE(
            rows(QStringLiteral("SELECT USER_ID, PASS_WORD FROM M_USER WHERE USER_ID = 'system'")).value(0),
            systemBefore);
        // OLD01 must be gone, leaving D0001 alone. Its flags show the conversion: true and TRUE
        // become 1, while an empty field, FALSE and the text 1 become 0.
        QCOMPARE(
            rows(QStringLiteral("SELECT USER_ID, AUTHORITY_INPUT, AUTHORITY_STATICTICS, AUTHORITY_EXPORT, "
                                "AUTHORITY_MASTER, ENROLLMENT FROM M_USER WHERE USER_ID <> 'system'")),
            QStringList{QStringLiteral("D0001|1|0|0|0|1")});
        const QString stored =
            data().scalar(QStringLiteral("SELECT PASS_WORD FROM M_USER WHERE USER_ID = 'D0001'")).toString();
        // The hash is tested through matches() and not against a fixed text; isHash() rules out
        // that the password was stored as it stood in the file.
        QVERIFY(db::passwords::isHash(stored));
        QVERIFY(db::passwords::matches(stored, QStringLiteral("secret")));
    }

    // Refusals before anything is stored; a whole-table kind keeps its rows.
    void refusals_data()
    {
        // The kind is the number behind ImportKind, cast back in refusals(). The last column says
        // whether a safety copy exists by the time of the refusal: faults of the file as a whole
        // are found before the copy is made, a fault in a row's value only after it.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("copied");
        const QString ok = QStringLiteral("1001,菌,1,0");
        QTest::newRow("wrong column count")
            << 4 << QStringList{header(3), QStringLiteral("1,2,3")} << "エラー"
            << "形式が異なります。" << false;
        // An empty list makes importLines() write nothing at all, which gives a real file of 0
        // bytes.
        QTest::newRow("0 bytes") << 4 << QStringList{} << "エラー"
                                 << "形式が異なります。\nファイルが空です (0 バイト)。" << false;
        QTest::newRow("no data rows") << 4 << QStringList{header(4)} << "取込対象"
                                      << "取込み対象の件数が０件です。" << false;
        // The two rows differ in everything but the key 1001, so the key alone makes them
        // duplicates. This is found before the copy, unlike the bad value below.
        QTest::newRow("repeated key")
            << 4 << QStringList{header(4), ok, QStringLiteral("1001,別,2,1")} << "エラー"
            << "重複するデータが存在しています。" << false;
        QTest::newRow("error in the last row")
            << 4 << QStringList{header(4), ok, QStringLiteral("1002,菌,-3,0")} << "入力エラー"
            << "Line:2\n表示順を整数値で入力して下さい。" << true;
    }
    void refusals()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, lines);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, copied);
        // This row is what a replaced table would lose: it must still be the only one after the
        // refusal, even when the fault came in the last row.
        test::insertPathogen(data(), QStringLiteral("9999"), QStringLiteral("既存"));
        const common::JobOutcome outcome = importLines(static_cast<ImportKind>(kind), lines);
        QCOMPARE(outcome.status, common::JobOutcome::Status::Refused);
        QCOMPARE(outcome.refusalTitle, title);
        QCOMPARE(outcome.refusal, message);
        QCOMPARE(rows(QStringLiteral("SELECT VIRUS_CODE FROM M_VIRUS")), QStringList{QStringLiteral("9999")});
        // An empty backup folder means no copy was made, so the two values have to be opposites.
        QCOMPARE(QDir(m_backups).isEmpty(), !copied);
    }

    // A malformed date and a text longer than its column are refused like the layout's other faults, with
    // the row and the column named; the first row is not kept either. The lengths are the columns'.
    void faultyFieldStoresNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("column"); // of the second row, counted from 1
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // The table's kind column is an int, so the enum values are converted here and cast back
        // in the test.
        const int surgeries = int(ImportKind::SurgeriesWithRobot);
        const int pathogens = int(ImportKind::Pathogens);
        QTest::newRow("infection date of no such day") << surgeries << 18 << "2025/13/45"
                                                       << "Line:2\n感染日を正しく入力してください。";
        QTest::newRow("infection date not a date") << surgeries << 18 << "abc"
                                                   << "Line:2\n感染日を正しく入力してください。";
        // The message gives the column's position in the file, counted from 1, and its name in the
        // database. Several values are just one over the limit, such as 11 characters for 10 and
        // 256 for 255; others are well past it.
        QTest::newRow("patient ID of 28 characters")
            << surgeries << 2 << QString(28, u'1')
            << "Line:2\n2列目（PREF_CD）は１０文字以内で入力して下さい。";
        QTest::newRow("ward of 18 characters") << surgeries << 3 << QString(18, u'W')
                                               << "Line:2\n3列目（WARD_CD）は１０文字以内で入力して下さい。";
        QTest::newRow("free text item of 256 characters")
            << surgeries << 45 << QString(256, u'記')
            << "Line:2\n45列目（UNIQUE_131）は２５５文字以内で入力して下さい。";
        QTest::newRow("record ID year of 4 digits")
            << surgeries << 34 << "2025"
            << "Line:2\n34列目（OPE_ID_YY）は２文字以内で入力して下さい。";
        QTest::newRow("pathogen code of 11 characters")
            << pathogens << 1 << "10000000001"
            << "Line:2\n1列目（VIRUS_CODE）は１０文字以内で入力して下さい。";
        QTest::newRow("pathogen name of 256 characters")
            << pathogens << 2 << QString(256, u'菌')
            << "Line:2\n2列目（VIRUS_NAME）は２５５文字以内で入力して下さい。";
    }
    void faultyFieldStoresNothing()
    {
        QFETCH(int, kind);
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        test::insertPathogen(data(), QStringLiteral("9999"), QStringLiteral("既存"));
        QStringList lines;
        // The two layouts differ in width, so each builds its own pair of rows: a correct first
        // row, then one with the value put into the given column.
        if (kind == int(ImportKind::Pathogens)) {
            QStringList faulty{QStringLiteral("1002"), QStringLiteral("菌"), QStringLiteral("2"),
                               QStringLiteral("0")};
            faulty[column - 1] = value;
            lines = QStringList{header(4), QStringLiteral("1001,菌,1,0"), faulty.join(u',')};
        } else {
            // Column 17 is set together with the faulty column, the same pairing with which
            // surgeriesAreConverted() gets the date of column 18 stored.
            lines = QStringList{header(57), surgeryLine(1, true),
                                surgeryLine(2, true, {{17, QStringLiteral("1")}, {column, value}})};
        }
        const common::JobOutcome outcome = importLines(static_cast<ImportKind>(kind), lines);
        QCOMPARE(outcome.status, common::JobOutcome::Status::Refused);
        QCOMPARE(outcome.refusalTitle, QStringLiteral("入力エラー"));
        QCOMPARE(outcome.refusal, message);
        // Both tables are checked for either kind: no surgery may appear, and the pathogen stored
        // beforehand must remain without the correct row 1001 beside it.
        QCOMPARE(count(QStringLiteral("T_OPE")), 0);
        QCOMPARE(rows(QStringLiteral("SELECT VIRUS_CODE FROM M_VIRUS")), QStringList{QStringLiteral("9999")});
    }

    // A registration number such as 2a does not end in a Refused outcome with a title and message:
    // the job throws Failure. The correct row before it must still not be stored.
    void registrationNumberMustBeWhole()
    {
        const QStringList lines{header(57), surgeryLine(1, true),
                                surgeryLine(2, true, {{1, QStringLiteral("2a")}})};
        QVERIFY_THROWS_EXCEPTION(Failure, importLines(ImportKind::SurgeriesWithRobot, lines));
        QCOMPARE(count(QStringLiteral("T_OPE")), 0);
    }

    // Cancelling at a progress report stores nothing.
    void cancelStoresNothing()
    {
        QStringList lines{header(4)};
        // The rows are many enough for the job to report progress while it works. The number goes
        // into both the code and the third column, so row 7 reads 7,菌,7,0 and no key repeats.
        for (int row = 1; row <= 1500; ++row)
            lines << QStringLiteral("%1,菌,%1,0").arg(row);
        int reports = 0;
        const common::JobOutcome outcome =
            importLines(ImportKind::Pathogens, lines, [&reports](qint64 done, qint64 total) {
                ++reports;
                // The answer is false whatever the counts are, so the very first report cancels
                // the run; a second report would mean the job had gone on.
                return done < total && false;
            });
        QCOMPARE(outcome.status, common::JobOutcome::Status::Cancelled);
        QCOMPARE(reports, 1);
        QCOMPARE(count(QStringLiteral("M_VIRUS")), 0);
    }

    // A copy of the same name stays: the import's copy takes the next free name.
    void sameNameCopyKept()
    {
        // The path is computed from the folder and time the job will use, so this file takes
        // exactly the name 20250305_140709.dmp and the job has to move on to the one ending in _2.
        const QString existing = db::backupFilePath(m_backups, kNow);
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("older copy");
        file.close();
        const common::JobOutcome outcome =
            importLines(ImportKind::Pathogens, {header(4), QStringLiteral("1001,菌,1,0")});
        QCOMPARE(outcome.status, common::JobOutcome::Status::Done);
        QCOMPARE(outcome.safetyCopy, m_backups + QStringLiteral("/20250305_140709_2.dmp"));
        checkCopyOfData(outcome.safetyCopy);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("older copy"));
    }

    void completedImportIsRemembered()
    {
        // No import runs here and the CSV file is never created: rememberImport() works from the
        // paths in the request alone.
        const ImportRequest request{ImportKind::Pathogens,
                                    m_fixture->folder().file(QStringLiteral("in/菌.csv")), m_backups};
        rememberImport(m_fixture->workstationPath(), request);
        auto workstation = m_fixture->workstation();
        // The folder of the imported file is stored with its trailing slash, the backup folder as
        // it was given. A setting that is absent reads as an empty text and fails the comparison.
        QCOMPARE(db::findPcSetting(*workstation, db::pc_key::kLastImportFolder).value_or(QString()),
                 m_fixture->folder().file(QStringLiteral("in/")));
        QCOMPARE(db::findPcSetting(*workstation, db::pc_key::kDefFolderBackup).value_or(QString()),
                 m_backups);
    }

private:
    db::Connection& data() { return *m_data; }

    // Writes the lines to import.csv, replacing any earlier content, and runs the job on it.
    // Unless a test passes its own progress function, each report is answered with true and the
    // job goes on.
    common::JobOutcome importLines(
        ImportKind kind, const QStringList& lines,
        const common::Progress& progress = [](qint64, qint64) { return true; })
    {
        const QString path = m_fixture->folder().file(QStringLiteral("import.csv"));
        QFile file(path);
        // The QVERIFY macros return without a value, so they cannot be used in a function that
        // returns an outcome.
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the import file");
        // Without this test an empty list would still write one line break, and the file would not
        // be 0 bytes long.
        if (!lines.isEmpty())
            file.write(textio::encodeCp932(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        file.close();
        common::JobContext context{data(), std::nullopt, kNow, progress};
        return ImportJob({kind, path, m_backups}).run(context);
    }

    // The safety copy holds the data database as it was: the file itself (its size), or the
    // server's data in a file of ours.
    void checkCopyOfData(const QString& copy)
    {
        if (test::ProgramFolderFixture::onServer()) {
            db::Connection database(copy);
            db::schema::requireKind(database, db::schema::DatabaseKind::Data);
            QCOMPARE(db::dataVersion(database), db::dataVersion(data()));
            return;
        }
        // The size is that of the data file at the time of the check. After a completed import the
        // two agree only as long as the import added no page to the file, which holds for a single
        // row.
        QCOMPARE(QFileInfo(copy).size(), QFileInfo(m_fixture->dataPath()).size());
    }

    // The table name is joined into the statement because SQL cannot bind one as a parameter;
    // callers pass fixed names.
    int count(const QString& table)
    {
        return data().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    // Gives one text per record with its values joined by a bar, in the order of the SELECT. Null
    // and empty values look the same, and a statement giving several records needs an ORDER BY for
    // a stable comparison.
    QStringList rows(const QString& statement)
    {
        QStringList result;
        QSqlQuery query = data().exec(statement);
        while (query.next()) {
            QStringList values;
            for (int column = 0; column < query.record().count(); ++column)
                values << query.value(column).toString();
            result << values.join(u'|');
        }
        return result;
    }

    // Declared before m_data so that, should cleanup() not run, the connection is still destroyed
    // first.
    std::unique_ptr<test::ProgramFolderFixture> m_fixture;
    std::unique_ptr<db::Connection> m_data;
    QString m_backups;
};

QTEST_GUILESS_MAIN(ImportRunTest)
#include "tst_import_run.moc"
