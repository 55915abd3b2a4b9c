/*
 * Upgrades a data database of the previous layout and compares the result with a copy taken
 * beforehand. PreviousLayout builds the folder, the old file and the upgrade request.
 * initTestCase() runs one upgrade, and most tests then only read its two databases, before and
 * after. The failure and permission tests change something first, so each of them builds a layout
 * of its own. Start time and version are fixed, which makes the names of the kept files
 * predictable.
 */
#include "db/DatabaseUpgrade.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "db/Settings.h"
#include "support/ProgramFolderFixture.h"

#include <QDir>
#include <QSqlRecord>
#include <QtTest>

using namespace kovra;

namespace {

// A fixed time instead of the clock: 9:30:15 on 10 April 2025 gives the stamp below, and every
// expected file name is built from it.
const QDateTime kStartedAt(QDate(2025, 4, 10), QTime(9, 30, 15));
const QString kStamp = QStringLiteral("20250410_093015");
// Differs from the 4.0.0 written into the old file, so the version test can tell a changed value
// from an untouched one.
const QString kWorkstationVersion = QStringLiteral("4.0.1");

// A row as text that keeps null and the value's type apart, so that "passed unchanged" is checked
// exactly and a difference prints readably.
QString cells(const QSqlRecord& record, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i) {
        const QVariant value = record.value(i);
        out << (value.isNull() ? QStringLiteral("null")
                               : QString::fromLatin1(value.typeName()) + u':' + value.toString());
    }
    return out.join(u'|');
}

// Every row of `sql`; with `columns` >= 0 only that many leading columns.
QStringList rows(db::Connection& connection, const QString& sql, int columns = -1)
{
    QSqlQuery query = connection.exec(sql);
    QStringList out;
    while (query.next())
        out << cells(query.record(), columns < 0 ? query.record().count() : columns);
    return out;
}

QByteArray bytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, which differs from the contents of any real
    // database file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A data database of the previous layout (no ROBOT, no code list 17, no M_INDEX_LOAD, version 4.0.0)
// with a row in every table the upgrade copies.
void buildPreviousLayout(const QString& path)
{
    // Starts from the present layout and takes the newer parts away again, so a later change of
    // the layout that the upgrade has to add must be undone here as well.
    db::schema::createDataDatabase(path, db::schema::DataContent::Installed);
    db::Connection data(path);
    data.write([&] {
        // Views of the present layout may name ROBOT; the upgrade never reads the old file's views.
        data.exec(QStringLiteral("PRAGMA legacy_alter_table = ON"));
        data.exec(QStringLiteral("ALTER TABLE T_OPE DROP COLUMN ROBOT"));
        data.exec(QStringLiteral("DELETE FROM M_CODE WHERE KBN_CD = 17"));
        // The record of benchmark loads came later: an upgrade from this layout starts it empty.
        data.exec(QStringLiteral("DROP TABLE M_INDEX_LOAD"));
        data.exec(QStringLiteral("UPDATE M_SYSTEM SET SYS_VALUES = '4.0.0' WHERE SYS_KEY = 'SYS_VERSION'"));
        // A second version row, under SYS_KBN 1: the upgrade must set both, not just the first.
        // Its last column is null, while the next row holds an empty text there, and the two must
        // stay apart.
        data.exec(QStringLiteral("INSERT INTO M_SYSTEM VALUES (1, '控え', 'SYS_VERSION', '4.0.0', NULL)"));
        data.exec(QStringLiteral(
            "INSERT OR REPLACE INTO M_SYSTEM VALUES (1, '病院名', 'HOSPITAL_NAME', '試験病院', '')"));
        // This row has no POINT and the next has 0, so an upgrade that turned null into zero would
        // be noticed.
        data.exec(QStringLiteral(
            "INSERT INTO M_CODE VALUES (211, '試験項目', 'T1', '試験値一', '説明', 'B1', '分類', 1, "
            "NULL, 'R1', 1)"));
        data.exec(QStringLiteral(
            "INSERT INTO M_CODE VALUES (211, '試験項目', 'T2', '試験値二', NULL, NULL, NULL, 2, 0, "
            "NULL, 0)"));
        // The null INDEX1 stands between decimals, to show that a missing benchmark does not
        // become 0.
        data.exec(
            QStringLiteral("INSERT INTO M_INDEX VALUES (0, 'ZZTEST', '99', 60, 1, 1.25, 0.5, NULL, 2, 3.5, "
                           "'ZZTEST', 0, '')"));
        data.exec(QStringLiteral("INSERT INTO M_OPE VALUES ('ZZTEST', '試験手術', NULL, 999, 1, 0, '')"));
        data.exec(QStringLiteral(
            "INSERT INTO M_PREF VALUES ('0000000001', '試験 患者', 'シケン', '1950-01-02', 'M')"));
        data.exec(QStringLiteral("INSERT INTO M_VIRUS VALUES ('ZZ1', '試験菌', 1, 1)"));
        data.exec(QStringLiteral("INSERT INTO M_WARD VALUES ('W01', '第一病棟', 1, 1)"));
        // The password is stored as plain text, and M_USER is among the tables that must pass
        // unchanged: the upgrade has to leave it as it is.
        test::insertStaff(data, {.id = QStringLiteral("D001"), .storedPassword = QStringLiteral("plain")});
        // One login still open and one, below, with its logout time; both must be carried over,
        // unlike the record lock that follows.
        test::insertLoginLock(data, QStringLiteral("D001"), QStringLiteral("試験 職員"),
                              QStringLiteral("10.0.0.2"), QDateTime(QDate(2025, 4, 9), QTime(8, 0)));
        test::insertLoginLock(data, QStringLiteral("N002"), QStringLiteral("看護 師"),
                              QStringLiteral("10.0.0.3"), QDateTime(QDate(2025, 4, 8), QTime(8, 0)),
                              QDateTime(QDate(2025, 4, 8), QTime(17, 0)));
        test::insertRecordLock(data, QStringLiteral("D001"), QStringLiteral("試験 職員"),
                               QStringLiteral("10.0.0.2"), 9);
        // The numbers leave gaps on purpose: an upgrade that numbered the records afresh would
        // give 1, 2 and 3.
        for (const auto& [opeNo, opeId] :
             {std::pair(5, "250400001"), std::pair(9, "250400002"), std::pair(12, "250400003")})
            test::insertSurgery(data, {.opeNo = opeNo,
                                       .prefCd = QStringLiteral("000000000%1").arg(opeNo % 10),
                                       .opeId = QString::fromLatin1(opeId)});
        // Fills columns that the other two records leave alone: a date, a date-time and free text,
        // so that more than the defaults passes through the copy.
        data.exec(
            QStringLiteral("UPDATE T_OPE SET SSI = 1, SSI_DATE = '2025-04-20', DEPTH = '1', UNIQUE_233 = "
                           "'自由記載', IMPORT_TIME = '2025-04-21 10:00:00' WHERE OPE_NO = 9"));
        // The dates here are written with slashes and must stay as they are, not be turned into
        // ISO dates.
        data.exec(
            QStringLiteral("INSERT INTO T_OPE_ANALYZE_WK VALUES (0, '2025/04/01', '2025/04/30', 'ZZTEST', "
                           "'D001', '試験 職員', 90, '0', '0', NULL, '1', 0)"));
        // INDEX is a keyword and three other names have a hyphen, so a copy that leaves out the
        // quotes fails on this table. The columns not named here are filled by the table itself.
        data.exec(QStringLiteral(
            "INSERT INTO T_OPE_ANALYZE_WK2 (INDEX_KIND, ITEMS, OPE_CD, \"INDEX\", SHOREI, "
            "KANSEN, SIR, \"INDEX-1\", \"SHOREI-1\", \"KANSEN-1\", SORT1) VALUES (0, '試験手術', "
            "'ZZTEST', 2.5, 3, 1, 0.75, 1.5, 2, 0, '01')"));
    });
}

// A program folder whose data folder holds a data database of the previous layout, plus a byte copy of
// that file taken before anything ran.
struct PreviousLayout {
    // Must stay the first member: members are initialised in the order of declaration, and all
    // those below take their paths from it. The fixture is asked for no data database, because the
    // old one is built by hand.
    test::ProgramFolderFixture program{test::ProgramFolderFixture::Data::Missing};
    // Ends with a slash because file names are appended to it directly.
    QString folder = program.folder().file(QStringLiteral("data/"));
    // Lies outside the data folder, so it does not appear in files() and the upgrade has no part
    // in it.
    QString before = program.folder().file(QStringLiteral("before.rivoz"));
    db::upgrade::Request request{.folder = folder,
                                 .fileName = db::kDataFileName,
                                 .templatePath = program.folder().templateDatabase(),
                                 .workstationVersion = kWorkstationVersion,
                                 .startedAt = kStartedAt};

    PreviousLayout()
    {
        // The folder must exist before the database is created in it. The copy comes last, when
        // buildPreviousLayout() has returned and its connection is closed.
        QDir().mkpath(folder);
        buildPreviousLayout(dataPath());
        QFile::copy(dataPath(), before);
    }
    QString dataPath() const { return folder + db::kDataFileName; }
    // The name that the old data takes while the upgrade runs; after a successful run no file has
    // it any more.
    QString oldPath() const
    {
        return folder + QStringLiteral("VARAVIDA4_VE_") + kStamp + QStringLiteral(".rivoz");
    }
    // The name under which the old data stays after a successful upgrade.
    QString keptPath() const
    {
        return folder + QStringLiteral("VARAVIDA4_VE_") + kStamp + QStringLiteral(".bak");
    }
    QStringList files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
};

// Three causes of failure: the name for the old file is occupied, the template is not there, or a
// row is refused while the new file is being filled.
enum class Sabotage { OldNameTaken, TemplateMissing, RowRejected };

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template, which has to
// be done at global scope.
Q_DECLARE_METATYPE(Sabotage)

class UpgradeTest : public QObject {
    Q_OBJECT

private slots:
    void fileNames_data();
    void fileNames();

    void initTestCase();
    void recordsKeepNumbersAndGetEmptyRobot();
    void rowsPassUnchanged_data();
    void rowsPassUnchanged();
    void robotCodesFollowOldCodes();
    void versionIsWorkstationVersion();
    void recordLocksAreDropped();
    void folderHoldsDataAndOneKeptCopy();

    void failureKeepsOldData_data();
    void failureKeepsOldData();
    void newFileKeepsOldPermissions();

private:
    // Declared before the two connections, so they are closed before the program folder goes away.
    std::unique_ptr<PreviousLayout> m_upgraded;
    db::upgrade::Result m_result;
    std::unique_ptr<db::Connection> m_before;
    std::unique_ptr<db::Connection> m_after;
};

void UpgradeTest::fileNames_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QDateTime>("startedAt");
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("kept");

    QTest::newRow("data database") << "/srv/kovra/"
                                   << "VARAVIDA4_VE.rivoz" << kStartedAt
                                   << "/srv/kovra/VARAVIDA4_VE_20250410_093015.rivoz"
                                   << "/srv/kovra/VARAVIDA4_VE_20250410_093015.bak";
    QTest::newRow("other extension") << "C:/data/"
                                     << "DEDIVADI4_DB.mdb" << kStartedAt
                                     << "C:/data/DEDIVADI4_DB_20250410_093015.mdb"
                                     << "C:/data/DEDIVADI4_DB_20250410_093015.bak";
    // The stamp goes in at the first dot and the old file keeps everything after it, whereas the
    // kept copy replaces all of that with .bak.
    QTest::newRow("split at first dot")
        << "/d/"
        << "KOVRA.DATA.rivoz" << kStartedAt << "/d/KOVRA_20250410_093015.DATA.rivoz"
        << "/d/KOVRA_20250410_093015.bak";
    // With no dot, the stamp goes to the end of the name.
    QTest::newRow("no extension") << "/d/"
                                  << "DATA" << kStartedAt << "/d/DATA_20250410_093015"
                                  << "/d/DATA_20250410_093015.bak";
    // 21:05:09 becomes 210509: the hour counts to 24, and each part is padded to two digits.
    QTest::newRow("24-hour stamp") << "/d/"
                                   << "A.rivoz" << QDateTime(QDate(2025, 12, 31), QTime(21, 5, 9))
                                   << "/d/A_20251231_210509.rivoz"
                                   << "/d/A_20251231_210509.bak";
}

void UpgradeTest::fileNames()
{
    QFETCH(QString, folder);
    QFETCH(QString, fileName);
    QFETCH(QDateTime, startedAt);
    QFETCH(QString, old);
    QFETCH(QString, kept);
    const db::upgrade::FileNames names = db::upgrade::fileNames(folder, fileName, startedAt);
    // Folder and name are joined as they are, so the caller's folder must already end with a
    // slash.
    QCOMPARE(names.data, folder + fileName);
    QCOMPARE(names.old, old);
    QCOMPARE(names.kept, kept);
}

// Runs the one upgrade that the reading tests share. The connections are opened only afterwards,
// because the upgrade puts another file under the data database's name; the old state is read from
// the copy.
void UpgradeTest::initTestCase()
{
    m_upgraded = std::make_unique<PreviousLayout>();
    m_result = db::upgrade::run(m_upgraded->request);
    m_before = std::make_unique<db::Connection>(m_upgraded->before);
    m_after = std::make_unique<db::Connection>(m_upgraded->dataPath());
}

void UpgradeTest::recordsKeepNumbersAndGetEmptyRobot()
{
    const QString sql = QStringLiteral("SELECT * FROM T_OPE ORDER BY OPE_NO");
    QStringList expected = rows(*m_before, sql);
    QCOMPARE(expected.size(), 3);
    // Each old row is expected with one more cell at its end: ROBOT is the last column and starts
    // as empty text, not as null.
    for (QString& row : expected)
        row += QStringLiteral("|QString:");
    QCOMPARE(rows(*m_after, sql), expected);
    // The numbers are also spelled out, so this holds even if the comparison above had two equally
    // wrong sides.
    QCOMPARE(rows(*m_after, QStringLiteral("SELECT OPE_NO FROM T_OPE ORDER BY OPE_NO")),
             QStringList({QStringLiteral("qlonglong:5"), QStringLiteral("qlonglong:9"),
                          QStringLiteral("qlonglong:12")}));
}

// T_OPE, M_CODE and T_LOCK_NO are missing from this list because the upgrade changes their
// contents; they have tests of their own. M_SYSTEM takes part without its version rows for the
// same reason.
void UpgradeTest::rowsPassUnchanged_data()
{
    QTest::addColumn<QString>("sql");
    for (const char* table : {"M_INDEX", "M_OPE", "M_PREF", "M_USER", "M_VIRUS", "M_WARD", "T_LOCK_LOGIN",
                              "T_OPE_ANALYZE_WK", "T_OPE_ANALYZE_WK2"})
        QTest::newRow(table) << QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(table));
    QTest::newRow("M_SYSTEM") << QStringLiteral("SELECT * FROM M_SYSTEM WHERE SYS_KEY <> 'SYS_VERSION'");
}

void UpgradeTest::rowsPassUnchanged()
{
    QFETCH(QString, sql);
    const QStringList expected = rows(*m_before, sql);
    // Makes sure that buildPreviousLayout() put something into the table; two empty results would
    // be equal and prove nothing.
    QVERIFY(!expected.isEmpty());
    // Every column is compared, so a column added to one of these tables makes its row fail here.
    QCOMPARE(rows(*m_after, sql), expected);
}

void UpgradeTest::robotCodesFollowOldCodes()
{
    const QString sql = QStringLiteral("SELECT * FROM M_CODE");
    const QStringList old = rows(*m_before, sql);
    QVERIFY(!old.isEmpty());
    // The old codes come first and unchanged, then the two new ones: 1 for yes in first place, 0
    // for no in second. Since the query does not sort, this also fixes the order in which the rows
    // are stored.
    const QStringList expected =
        QStringList(old)
        << QStringLiteral(
               "qlonglong:17|QString:ロボット支援|QString:1|QString:あり|null|null|null|qlonglong:1|"
               "qlonglong:0|null|qlonglong:0")
        << QStringLiteral(
               "qlonglong:17|QString:ロボット支援|QString:0|QString:なし|null|null|null|qlonglong:2|"
               "qlonglong:0|null|qlonglong:0");
    QCOMPARE(rows(*m_after, sql), expected);
}

void UpgradeTest::versionIsWorkstationVersion()
{
    QCOMPARE(db::dataVersion(*m_after), kWorkstationVersion);
    // Two rows are expected, because the old file held the version under SYS_KBN 0 and 1.
    // dataVersion() returns a single value and would not notice one left behind.
    QCOMPARE(rows(*m_after,
                  QStringLiteral("SELECT SYS_KBN, SYS_VALUES FROM M_SYSTEM WHERE SYS_KEY = 'SYS_VERSION' "
                                 "ORDER BY SYS_KBN")),
             QStringList(
                 {QStringLiteral("qlonglong:0|QString:4.0.1"), QStringLiteral("qlonglong:1|QString:4.0.1")}));
}

void UpgradeTest::recordLocksAreDropped()
{
    // Confirms that there was a lock to drop; otherwise the 0 below would say nothing.
    QCOMPARE(m_before->scalar(QStringLiteral("SELECT count(*) FROM T_LOCK_NO")).toInt(), 1);
    QCOMPARE(m_after->scalar(QStringLiteral("SELECT count(*) FROM T_LOCK_NO")).toInt(), 0);
}

void UpgradeTest::folderHoldsDataAndOneKeptCopy()
{
    QCOMPARE(m_result.keptCopy, m_upgraded->keptPath());
    // The full listing shows that the stamped .rivoz file of the run is gone and that no other
    // file was left.
    QCOMPARE(m_upgraded->files(),
             QStringList({db::kDataFileName, QStringLiteral("VARAVIDA4_VE_20250410_093015.bak")}));
    // Equal byte for byte, so the upgrade has not written to the old file, only renamed or copied
    // it.
    QCOMPARE(bytes(m_result.keptCopy), bytes(m_upgraded->before));
}

void UpgradeTest::failureKeepsOldData_data()
{
    QTest::addColumn<Sabotage>("failure");
    // The message must name the file or table concerned, so that the user can tell what to look
    // at.
    QTest::addColumn<QString>("naming"); // part of the message that says what failed

    QTest::newRow("old name taken") << Sabotage::OldNameTaken << "VARAVIDA4_VE_20250410_093015.rivoz";
    QTest::newRow("template missing") << Sabotage::TemplateMissing << "missing.rivoz";
    QTest::newRow("row rejected") << Sabotage::RowRejected << "M_CODE";
}

void UpgradeTest::failureKeepsOldData()
{
    QFETCH(Sabotage, failure);
    QFETCH(QString, naming);

    PreviousLayout layout;
    switch (failure) {
    case Sabotage::OldNameTaken: {
        // Opening for writing creates an empty file at that path; the block closes it before the
        // upgrade starts.
        QFile taken(layout.oldPath());
        QVERIFY(taken.open(QIODevice::WriteOnly));
        break;
    }
    case Sabotage::TemplateMissing:
        layout.request.templatePath = layout.program.folder().file(QStringLiteral("files/missing.rivoz"));
        break;
    case Sabotage::RowRejected: {
        // A template that already holds a robot code refuses the one the upgrade adds.
        layout.request.templatePath = layout.program.folder().file(QStringLiteral("files/robot.rivoz"));
        // A complete but empty template, so the run gets past opening it and fails only when rows
        // go in. The block closes the connection before the upgrade uses the file.
        db::schema::createDataDatabase(layout.request.templatePath, db::schema::DataContent::Empty);
        db::Connection templ(layout.request.templatePath);
        templ.exec(QStringLiteral(
            "INSERT INTO M_CODE (KBN_CD, KBN_NAME, CODE, CODE_NAME) VALUES (17, 'ロボット支援', "
            "'1', 'あり')"));
        break;
    }
    }

    // Stays empty when the upgrade does not throw. The check for `naming` then fails, so a run
    // that succeeds against expectation is caught there.
    QString message;
    try {
        db::upgrade::run(layout.request);
    } catch (const db::DbError& error) {
        message = error.message();
    }
    QVERIFY2(message.contains(naming), qPrintable(message));

    // The old data is back under the data database's name, so the next start offers the upgrade again.
    QCOMPARE(bytes(layout.dataPath()), bytes(layout.before));
    // Neither a half-filled new file nor a kept copy may remain after a failure. Only in the first
    // case is there a second file, the one the test itself put there, and it must not have been
    // removed.
    QStringList expectedFiles{db::kDataFileName};
    if (failure == Sabotage::OldNameTaken)
        expectedFiles << QFileInfo(layout.oldPath()).fileName();
    QCOMPARE(layout.files(), expectedFiles);
    db::Connection old(layout.dataPath());
    // Shows that the restored file opens as a database and still has its three records.
    QCOMPARE(old.scalar(QStringLiteral("SELECT count(*) FROM T_OPE")).toInt(), 3);
}

// A data folder shared with a group stays shared after the upgrade.
void UpgradeTest::newFileKeepsOldPermissions()
{
    PreviousLayout layout;
    // The user flags belong to the exact comparison below: on Unix Qt reports them for the current
    // user, who owns the file, next to the owner flags.
    const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                      QFile::WriteGroup | QFile::ReadUser | QFile::WriteUser;
    QVERIFY(QFile::setPermissions(layout.dataPath(), shared));
    db::upgrade::run(layout.request);
    // On Unix a newly created file gets its permissions from the process's umask, which commonly
    // takes away group writing; equality here means that they were carried over from the old file.
    QCOMPARE(QFileInfo(layout.dataPath()).permissions(), shared);
}

QTEST_GUILESS_MAIN(UpgradeTest)
#include "tst_upgrade.moc"
