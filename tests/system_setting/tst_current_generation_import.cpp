/*
 * Checks the import of a data database file from another installation into ours. A made-up SQLite
 * file is built with our schema and then altered, and importCurrentGeneration copies it into a
 * fresh program folder. One import, done in initTestCase, serves the tests that read its results;
 * tests of refusal, replacement and passwords build their own folder and file. Refusals are proved
 * by comparing digests of the tables taken before and after.
 */
#include "base/Failure.h"
#include "db/Connection.h"
#include "db/Passwords.h"
#include "db/Schema.h"
#include "libs/system_setting/CurrentGenerationImport.h"
#include "libs/system_setting/OldSqliteSource.h"
#include "support/ProgramFolderFixture.h"
#include "support/RowsDigest.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace kovra;

namespace {

// A data database of ours as another installation kept it: made-up rows in some tables, records
// numbered 7, 12 and 40, a T_OPE that predates ROBOT and has a column we don't know, its own data
// version, its own administrator row and its workstations' locks.
const char* const kFileRows = R"(
DELETE FROM M_SYSTEM;
INSERT INTO M_SYSTEM (SYS_KBN, SYS_KEY, SYS_VALUES) VALUES (0, 'SYS_VERSION', '3.9.9');
INSERT INTO M_SYSTEM (SYS_KBN, SYS_KEY, SYS_VALUES) VALUES (1, 'HOSPITAL_NAME', 'ファイルの病院');
INSERT INTO M_SYSTEM (SYS_KBN, SYS_KEY, SYS_VALUES) VALUES (1, 'JANIS_CD', '12345');
INSERT INTO M_CODE (KBN_CD, KBN_NAME, CODE, CODE_NAME, ORDER_NO, POINT, STOP_FLG) VALUES (1, 'ASA', '1', 'ファイルのASA1', 1, 0, 0);
INSERT INTO M_CODE (KBN_CD, KBN_NAME, CODE, CODE_NAME, ORDER_NO, POINT, STOP_FLG) VALUES (111, 'リスト', 'A', '選択A', 1, 0, 1);
INSERT INTO M_USER (USER_ID, USER_NAME, JOB, AUTHORITY_EXPORT, PASS_WORD) VALUES ('system', '別の管理者', '', 1, 'x');
INSERT INTO M_USER (USER_ID, USER_NAME, JOB, AUTHORITY_EXPORT, PASS_WORD) VALUES ('D9', 'ファイル 医師', '医師', 1, 'pw9');
INSERT INTO M_WARD (WARD_CD, WARD_NAME, WARD_FLG, WARD_ORDER) VALUES ('W7', 'ファイルの病棟', 0, 2);
INSERT INTO M_PREF (PREF_CD, PREF_NAME, BIRTH_YMD, SEX_CD) VALUES ('P7', 'ファイル 患者', '1951-02-03', 'M');
INSERT INTO T_LOCK_LOGIN (USER_CODE, HOST_NAME, LOGIN_TIME) VALUES ('D9', 'FILE-PC', '2024-01-01 08:00:00');
ALTER TABLE T_OPE DROP COLUMN ROBOT;
ALTER TABLE T_OPE ADD COLUMN FILE_ONLY VARCHAR(10);
INSERT INTO T_OPE (OPE_NO, PREF_CD, WARD_CD, OPE_DATE, OPE_H, OPE_M, OPE_TIME, SSI, SSI_DATE, INPUT_DATE, OPE_ID, UNIQUE_121, FILE_ONLY)
    VALUES (12, 'P7', 'W7', '2024-03-02', 1, 5, 65, 1, '2024-03-10', '2024-03-03 10:20:30', '240300002', 'True', 'x');
INSERT INTO T_OPE (OPE_NO, PREF_CD, OPE_DATE, OPE_H, OPE_M, OPE_TIME, INPUT_DATE, OPE_ID)
    VALUES (7, 'P7', '2024-01-11', 2, 30, 150, '2024-01-12 09:00:00', '240100001');
INSERT INTO T_OPE (OPE_NO, PREF_CD, OPE_DATE, INPUT_DATE, OPE_ID)
    VALUES (40, 'P8', '2024-05-05', '2024-05-06 11:00:00', '240500001');
)";

// Creates the file with our empty schema, then runs kFileRows and last the statements in spoil,
// which can therefore alter or replace rows and tables already filled. The connection closes on
// return, and the file lives as long as dir.
QString fileDatabase(const QTemporaryDir& dir, const QString& spoil = {})
{
    const QString path = dir.filePath(QStringLiteral("VARAVIDA4_VE.sqlite"));
    db::schema::createDataDatabase(path, db::schema::DataContent::Empty);
    db::Connection file(path);
    // Our views name columns that the file's T_OPE lacks.
    QSqlQuery views = file.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'"));
    // The names are collected first and the views dropped in the script below, so that the query
    // is not reading the schema while it changes.
    QStringList drops;
    while (views.next())
        drops << QStringLiteral("DROP VIEW \"%1\"").arg(views.value(0).toString());
    // The drops must lead the script: SQLite refuses to drop a column that a view still uses, and
    // kFileRows drops ROBOT.
    file.execScript(drops.join(u';') + u';' + QString::fromUtf8(kFileRows) + spoil);
    return path;
}

// One value for the state of the tables a refused import must leave alone, the login locks among
// them. Each table adds a digest of fixed length, so a difference in one cannot be made up for by
// another.
QByteArray wholeDigest(db::Connection& data)
{
    QStringList tables{QStringLiteral("M_SYSTEM"),    QStringLiteral("M_CODE"),  QStringLiteral("M_OPE"),
                       QStringLiteral("M_INDEX"),     QStringLiteral("M_PREF"),  QStringLiteral("M_USER"),
                       QStringLiteral("M_WARD"),      QStringLiteral("M_VIRUS"), QStringLiteral("T_OPE"),
                       QStringLiteral("T_LOCK_LOGIN")};
    // A file keeps its key counters in a table.
    if (data.engine() == db::Engine::Sqlite)
        tables << QStringLiteral("sqlite_sequence");
    QByteArray digest;
    // Sorting by the first two columns keeps the digest independent of the order in which the
    // engine happens to return rows.
    for (const QString& table : tables)
        digest += test::rowsDigest(data, QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(table));
    return digest;
}

} // namespace

// Qt Test runs initTestCase first and then the slots in the order declared here. A slot whose name
// ends in _data supplies the rows for the slot it is named after.
class CurrentGenerationImportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void stored_data();
    void stored();
    void countsPerTable();
    void newRecordsNumberedAfterTheFile();
    void storedRecordsRefusedUnlessReplaced();
    void storedRecordsReplaced();
    void refusedRowChangesNothing_data();
    void refusedRowChangesNothing();
    void fileWithoutOurTablesRefused();
    void passwordsNeverInTheClear_data();
    void passwordsNeverInTheClear();

private:
    // Declared before m_data so that it is destroyed after it: the connection closes before the
    // folder with its database goes. The tests with local fixtures keep the same order.
    test::ProgramFolderFixture m_fixture;
    QTemporaryDir m_fileDir;
    std::unique_ptr<db::Connection> m_data;
    // What the shared import reported, kept for countsPerTable.
    QList<system_setting::CopiedTable> m_copied;
};

// Runs the import whose results stored, countsPerTable and newRecordsNumberedAfterTheFile look at.
// Refuse goes through here because no surgery record has been added to the fresh folder.
void CurrentGenerationImportTest::initTestCase()
{
    m_data = m_fixture.data();
    // Placed before the import so that stored can tell whether this installation's own lock
    // survives it.
    test::insertRecordLock(*m_data, QStringLiteral("system"), QStringLiteral("システム管理者"),
                           QStringLiteral("127.0.0.1"), 0);
    system_setting::OldSqliteSource source(fileDatabase(m_fileDir));
    m_copied =
        system_setting::importCurrentGeneration(*m_data, source, system_setting::StoredRecords::Refuse);
}

void CurrentGenerationImportTest::stored_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("rows"); // one line per row

    // The version is reduced to 1 for the file's 3.9.9 and 0 for anything else, so the expected
    // text need not change with our own data version.
    QTest::newRow("settings from the file, the data version ours")
        << "SELECT SYS_KBN, SYS_KEY, CASE WHEN SYS_KBN <> 0 THEN SYS_VALUES WHEN SYS_VALUES = '3.9.9' THEN "
           "'1' ELSE '0' END FROM M_SYSTEM ORDER BY SYS_KBN, SYS_KEY"
        << "0|SYS_VERSION|0\n"
           "1|HOSPITAL_NAME|ファイルの病院\n"
           "1|JANIS_CD|12345";
    QTest::newRow("code lists replaced whole") << "SELECT KBN_CD, KBN_NAME, CODE, CODE_NAME, CODE_DEF, "
                                                  "ORDER_NO, POINT, STOP_FLG FROM M_CODE ORDER BY 1, 3"
                                               << "1|ASA|1|ファイルのASA1|NULL|1|0|0\n"
                                                  "111|リスト|A|選択A|NULL|1|0|1";
    // The last column reads differently by user. For system, 1 would mean that the file's password
    // came through, so 0 is expected; for D9, 1 means that the plain password was stored as an
    // argon2id hash. The name and the export flag of system likewise show our row: the file has
    // another name and a 1.
    QTest::newRow("staff from the file, the administrator ours")
        << "SELECT USER_ID, USER_NAME, AUTHORITY_EXPORT, CASE WHEN USER_ID = 'system' AND PASS_WORD = 'x' OR "
           "USER_ID <> 'system' AND PASS_WORD LIKE '$argon2id$%' THEN 1 ELSE 0 END FROM M_USER ORDER BY 1"
        << "D9|ファイル 医師|1|1\n"
           "system|システム管理者|0|0";
    // The casts give both halves of the union text columns, which PostgreSQL needs in order to
    // match them.
    QTest::newRow("wards and patients with their yes/no and dates")
        << "SELECT WARD_CD, WARD_NAME, CAST(WARD_FLG AS TEXT), CAST(WARD_ORDER AS TEXT) FROM M_WARD UNION "
           "ALL "
           "SELECT PREF_CD, PREF_NAME, CAST(BIRTH_YMD AS TEXT), SEX_CD FROM M_PREF"
        << "W7|ファイルの病棟|0|2\n"
           "P7|ファイル 患者|1951-02-03|M";
    // The file inserts 12, 7 and 40, and the numbers stay as they are. ROBOT, which the file
    // lacks, comes out as empty text and not NULL, while the hours and minutes that record 40
    // never had stay NULL. FILE_ONLY, filled in record 12, must not stop the import.
    QTest::newRow("records keep their numbers; a column the file lacks gets its empty value")
        << "SELECT OPE_NO, PREF_CD, WARD_CD, OPE_DATE, OPE_H, OPE_M, OPE_TIME, SSI, SSI_DATE, INPUT_DATE, "
           "OPE_ID, "
           "UNIQUE_121, UNIQUE_122, UNIQUE_131, ROBOT FROM T_OPE ORDER BY OPE_NO"
        << "7|P7||2024-01-11|2|30|150|0|NULL|2024-01-12 09:00:00|240100001|False|False||\n"
           "12|P7|W7|2024-03-02|1|5|65|1|2024-03-10|2024-03-03 10:20:30|240300002|True|False||\n"
           "40|P8||2024-05-05|NULL|NULL|NULL|0|NULL|2024-05-06 11:00:00|240500001|False|False||";
    QTest::newRow("tables the file leaves empty are emptied") << "SELECT COUNT(*) FROM M_OPE"
                                                              << "0";
    // The file's login lock for D9 must not arrive, hence 0, and the record lock set in
    // initTestCase must still be there, hence system.
    QTest::newRow("the locks are this installation's") << "SELECT CAST(COUNT(*) AS TEXT) FROM T_LOCK_LOGIN "
                                                          "UNION ALL SELECT USER_CODE FROM T_LOCK_NO"
                                                       << "0\nsystem";
}

void CurrentGenerationImportTest::stored()
{
    QFETCH(QString, select);
    QFETCH(QString, rows);
    QCOMPARE(test::rowsOf(*m_data, select).join(u'\n'), rows);
}

// Every table of ours but the locks, in order; the stored rows include the installation's own.
void CurrentGenerationImportTest::countsPerTable()
{
    QStringList counts;
    for (const system_setting::CopiedTable& copied : m_copied)
        counts << QStringLiteral("%1 %2 %3").arg(copied.table).arg(copied.fileRows).arg(copied.storedRows);
    // The pairs are rows in the file and rows stored. M_USER has 2 and 2: system and D9 in the
    // file, our own system and the file's D9 afterwards.
    QCOMPARE(counts.join(u','),
             QStringLiteral("M_SYSTEM 3 3,M_CODE 2 2,M_OPE 0 0,M_INDEX 0 0,M_PREF 1 1,M_USER 2 2,"
                            "M_WARD 1 1,M_VIRUS 0 0,T_OPE 3 3,T_OPE_ANALYZE_WK 0 0,"
                            "T_OPE_ANALYZE_WK2 0 0"));
}

void CurrentGenerationImportTest::newRecordsNumberedAfterTheFile()
{
    // No number is given, so the database assigns one. The highest in the file is 40, so 41 shows
    // that the key counter was moved past the copied rows; one left behind could hand out a number
    // already in use.
    QCOMPARE(test::insertSurgery(*m_data, {}), qint64(41));
    // Takes the row out again, so the shared database holds just the imported records.
    m_data->exec(QStringLiteral("DELETE FROM T_OPE WHERE OPE_NO = 41"));
}

// A single stored record is enough for Refuse to stop the import, and the message has to give the
// count, here 1.
void CurrentGenerationImportTest::storedRecordsRefusedUnlessReplaced()
{
    test::ProgramFolderFixture fixture;
    QTemporaryDir dir;
    const std::unique_ptr<db::Connection> data = fixture.data();
    test::insertSurgery(*data, {});
    const QByteArray before = wholeDigest(*data);
    system_setting::OldSqliteSource source(fileDatabase(dir));
    try {
        system_setting::importCurrentGeneration(*data, source, system_setting::StoredRecords::Refuse);
        // Returns from the test at once, so the digest comparison below is reached only after a
        // Failure.
        QFAIL("imported");
    } catch (const Failure& failure) {
        QVERIFY2(failure.message().contains(QStringLiteral("手術データが 1 件あります")),
                 qPrintable(failure.message()));
    }
    // On SQLite the digest covers the key counters too, so a refused import may not move them
    // either.
    QCOMPARE(wholeDigest(*data), before);
}

void CurrentGenerationImportTest::storedRecordsReplaced()
{
    test::ProgramFolderFixture fixture;
    QTemporaryDir dir;
    const std::unique_ptr<db::Connection> data = fixture.data();
    // Number 90 is not in the file and must disappear. Number 12 is also in the file, so its
    // OPE_ID has to change from the builder's 250400001 to 240300002.
    test::insertSurgery(*data, {.opeNo = 90});
    test::insertSurgery(*data, {.opeNo = 12});
    system_setting::OldSqliteSource source(fileDatabase(dir));
    system_setting::importCurrentGeneration(*data, source, system_setting::StoredRecords::Replace);
    QCOMPARE(test::rowsOf(*data, QStringLiteral("SELECT OPE_NO, OPE_ID FROM T_OPE ORDER BY 1")).join(u','),
             QStringLiteral("7|240100001,12|240300002,40|240500001"));
    // The counter had reached 90 and must follow the file's 40 again, giving 41 and not 91.
    QCOMPARE(test::insertSurgery(*data, {}), qint64(41));
}

// Each row damages the file in one way and names the part of the message that leads a user to the
// spot: table, row, key, and the column where a single value is at fault.
void CurrentGenerationImportTest::refusedRowChangesNothing_data()
{
    QTest::addColumn<QString>("spoil");
    QTest::addColumn<QString>("message");

    // SQLite keeps dates as plain text, so the file accepts a 30 February and only the import can
    // object. Rows count in number order here, 7, 12, 40, which makes record 40 the third.
    QTest::newRow("date that is not a date")
        << "UPDATE T_OPE SET OPE_DATE = '2024-02-30' WHERE OPE_NO = 40"
        << "表「T_OPE」の 3 行目（OPE_NO 40）、列 [OPE_DATE]: 日付ではない値「2024-02-30」";
    QTest::newRow("text in a number column")
        << "UPDATE T_OPE SET OPE_H = '二' WHERE OPE_NO = 12"
        << "表「T_OPE」の 2 行目（OPE_NO 12）、列 [OPE_H]: 整数ではない値「二」";
    // The value has 11 characters against a limit of 10. SQLite does not enforce the length of a
    // VARCHAR, so the file takes it.
    QTest::newRow("text longer than the column")
        << "UPDATE M_WARD SET WARD_CD = 'W1234567890'"
        << "表「M_WARD」の 1 行目（WARD_CD W1234567890）、列 [WARD_CD]: "
           "10 文字を超える値";
    // D9 is row 2 because the file's system row was inserted before it.
    QTest::newRow("text in a yes/no column") << "UPDATE M_USER SET ENROLLMENT = 'はい' WHERE USER_ID = 'D9'"
                                             << "表「M_USER」の 2 行目（USER_ID D9）、列 [ENROLLMENT]: "
                                                "はい／いいえではない値「はい」";
    // The table is rebuilt without a key so that the file can hold V1 twice. Each value is fine by
    // itself; the second row fails only when our table refuses the duplicate, so the message names
    // the row and no column.
    QTest::newRow("a row our table refuses")
        << "CREATE TABLE M_VIRUS_NEW (VIRUS_CODE VARCHAR(10), VIRUS_NAME VARCHAR(255));"
           " INSERT INTO M_VIRUS_NEW VALUES ('V1', '一'), ('V1', '二');"
           " DROP TABLE M_VIRUS; ALTER TABLE M_VIRUS_NEW RENAME TO M_VIRUS"
        << "表「M_VIRUS」の 2 行目（VIRUS_CODE V1） を格納できません。";
}

// The file's tables are stored in order, so a refusal in T_OPE comes after every master is written.
void CurrentGenerationImportTest::refusedRowChangesNothing()
{
    QFETCH(QString, spoil);
    QFETCH(QString, message);
    test::ProgramFolderFixture fixture;
    QTemporaryDir dir;
    const std::unique_ptr<db::Connection> data = fixture.data();
    // Taken before the import starts, so rows that were deleted or written ahead of the bad one
    // have to be back as they were.
    const QByteArray before = wholeDigest(*data);
    system_setting::OldSqliteSource source(fileDatabase(dir, spoil));
    try {
        system_setting::importCurrentGeneration(*data, source, system_setting::StoredRecords::Replace);
        QFAIL("imported");
    } catch (const Failure& failure) {
        QVERIFY2(failure.message().contains(message), qPrintable(failure.message()));
    }
    QCOMPARE(wholeDigest(*data), before);
}

// A readable SQLite file that holds only a foreign table must be turned down when its tables are
// looked up, before there is anything to copy.
void CurrentGenerationImportTest::fileWithoutOurTablesRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.sqlite"));
    // The temporary connection closes at the end of this statement, before the source opens the
    // file.
    db::Connection(path, db::Connection::Mode::Create).exec(QStringLiteral("CREATE TABLE Table1 (A TEXT)"));
    system_setting::OldSqliteSource source(path);
    QVERIFY_THROWS_EXCEPTION(Failure, system_setting::currentGenerationTables(source));
}

void CurrentGenerationImportTest::passwordsNeverInTheClear_data()
{
    QTest::addColumn<QString>("inFile"); // {hash}: a hash of ours of "pw8"
    QTest::addColumn<QString>("opens");  // the password the stored value opens; empty: none
    QTest::newRow("a plain password is hashed") << "pw9"
                                                << "pw9";
    QTest::newRow("a hash of ours stays") << "{hash}"
                                          << "pw8";
    QTest::newRow("an empty password stays empty") << ""
                                                   << "";
}

// Stores one password for D9 in the file, imports it and checks what arrives: a plain value
// hashed, a hash unchanged, an empty value still empty.
void CurrentGenerationImportTest::passwordsNeverInTheClear()
{
    QFETCH(QString, inFile);
    QFETCH(QString, opens);
    const QString hashOfOurs = db::passwords::hash(QStringLiteral("pw8"));
    // The hash is made at run time, so the data row carries a marker for it; the other rows have
    // no marker and stay as they are.
    inFile.replace(QStringLiteral("{hash}"), hashOfOurs);
    test::ProgramFolderFixture fixture;
    QTemporaryDir dir;
    const std::unique_ptr<db::Connection> data = fixture.data();
    const QString file = fileDatabase(dir);
    // Bound as a value, so the hash needs no quoting in the SQL text.
    db::Connection(file).exec(QStringLiteral("UPDATE M_USER SET PASS_WORD = ? WHERE USER_ID = 'D9'"),
                              {inFile});
    system_setting::OldSqliteSource source(file);
    system_setting::importCurrentGeneration(*data, source, system_setting::StoredRecords::Refuse);
    const QString stored =
        data->scalar(QStringLiteral("SELECT PASS_WORD FROM M_USER WHERE USER_ID = 'D9'")).toString();
    // An empty password must not turn into the hash of an empty text, so this case ends before the
    // checks that expect a hash.
    if (opens.isEmpty()) {
        QCOMPARE(stored, QString());
        return;
    }
    QVERIFY2(db::passwords::isHash(stored), qPrintable(stored));
    QVERIFY(db::passwords::matches(stored, opens));
    // Opening with the right password is not enough here: equality shows that the very hash from
    // the file was kept.
    if (inFile == hashOfOurs)
        QCOMPARE(stored, hashOfOurs);
}

// Starts a QCoreApplication without a GUI, so the test needs no display.
QTEST_GUILESS_MAIN(CurrentGenerationImportTest)
#include "tst_current_generation_import.moc"
