/*
 * Checks backup and restore of the data database: the backup's name and contents, what a failure
 * or a refusal leaves behind, and restores while other connections are open or saving. Each test
 * gets a new fixture with a data and a workstation database, and a separate output folder for
 * backups and restore sources. Fixed times are passed in, so the names of the backup files are
 * known beforehand. The data may be a database file or live on a server, so some checks compare
 * bytes on the one and record IDs on the other.
 */
#include "base/Failure.h"
#include "db/BusyError.h"
#include "db/Connection.h"
#include "db/DatabaseCopy.h"
#include "db/Schema.h"
#include "db/Settings.h"
#include "libs/backup/Backup.h"
#include "libs/backup/Restore.h"
#include "support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>

using namespace kovra;

namespace {

// Backup names carry the time to the second: kAt gives 20250601_093005.dmp, and kLater, a minute
// on, 20250601_093105.dmp.
const QDateTime kAt(QDate(2025, 6, 1), QTime(9, 30, 5));
const QDateTime kLater = kAt.addSecs(60);

QByteArray bytes(const QString& path)
{
    QFile file(path);
    // Ends the whole run, because an empty result for an unreadable file could make two failed
    // reads compare as equal.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // A short write counts as a failure too, so no test goes on with half a source file.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

int surgeries(db::Connection& data)
{
    return data.scalar(QStringLiteral("SELECT count(*) FROM T_OPE")).toInt();
}

// The surgery records by record ID, one line each.
QStringList recordIds(db::Connection& data)
{
    QStringList ids;
    QSqlQuery rows = data.exec(QStringLiteral("SELECT OPE_ID FROM T_OPE ORDER BY OPE_ID"));
    while (rows.next())
        ids << rows.value(0).toString();
    return ids;
}

// Numbers the new records on from the present count: with one record there, a count of 2 adds
// 250400002 and 250400003. The IDs stay unique only while the existing ones run from 1 without
// gaps.
void addSurgeries(db::Connection& data, int count)
{
    const int first = surgeries(data);
    for (int serial = first + 1; serial <= first + count; ++serial)
        test::insertSurgery(data, {.opeId = QStringLiteral("2504%1").arg(serial, 5, 10, QLatin1Char('0'))});
}

} // namespace

// Qt Test calls init and cleanup around each test function and each of its data rows, so no row
// sees the records, backups or settings of another.
class BackupTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void backupFilePath_data();
    void backupFilePath();
    void backupKeepsBytesAndTime_data();
    void backupKeepsBytesAndTime();
    void backupHoldsTheRows();
    void backupOfTheSameSecondReplacesTheFirst();
    void failedBackupLeavesNothing_data();
    void failedBackupLeavesNothing();
    void restoreRefusedChangesNothing_data();
    void restoreRefusedChangesNothing();
    void restoreReachesAnOpenConnectionAndClearsLocks();
    void restoreKeepsEverySaveOfOtherWorkstations();
    void restoreRemovesStaleCheckCopies();
    void restoreKeepsLiveCheckCopies();

private:
    // The data database as it is now, copied into the backup folder by the test itself: the file's
    // bytes, or the server's rows in a new file.
    QString plainCopy(const QString& name) const;
    // What a failed restore must leave as it was: the file's bytes, or the server's records.
    QVariant dataNow() const;

    std::unique_ptr<test::ProgramFolderFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_out;
};

void BackupTest::init()
{
    m_fixture = std::make_unique<test::ProgramFolderFixture>();
    m_out = std::make_unique<QTemporaryDir>();
}

void BackupTest::cleanup()
{
    m_out.reset();
    m_fixture.reset();
}

QString BackupTest::plainCopy(const QString& name) const
{
    const QString path = m_out->filePath(name);
    // Clears an earlier copy of the same name, so that the new one starts without a file in its
    // place.
    QFile::remove(path);
    m_fixture->copyDataTo(path);
    return path;
}

// The QVariant lets a test compare the state before and after with one QCOMPARE on either engine.
// On a server only the record IDs are compared, so a change to another column would go unnoticed
// there.
QVariant BackupTest::dataNow() const
{
    if (test::ProgramFolderFixture::onServer())
        return recordIds(*m_fixture->data());
    return bytes(m_fixture->dataPath());
}

void BackupTest::backupFilePath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("path");

    QTest::newRow("folder without a slash") << "/srv/bk" << kAt << "/srv/bk/20250601_093005.dmp";
    QTest::newRow("folder ending in a slash gets none added")
        << "/srv/bk/" << kAt << "/srv/bk/20250601_093005.dmp";
    // Proves the 24-hour clock: a 12-hour format would give 115959 here.
    QTest::newRow("hours 00 to 23") << "/srv/bk" << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59))
                                    << "/srv/bk/20251231_235959.dmp";
}

// Only the text of the path is compared, so the folders in the rows need not exist.
void BackupTest::backupFilePath()
{
    QFETCH(QString, folder);
    QFETCH(QDateTime, at);
    QFETCH(QString, path);
    QCOMPARE(db::backupFilePath(folder, at), path);
}

void BackupTest::backupKeepsBytesAndTime_data()
{
    QTest::addColumn<QString>("folder");
    // The folder as the workstation stores it, ending in exactly one slash whether or not the
    // caller gave one.
    QTest::addColumn<QString>("remembered");

    QTest::newRow("missing folders are made") << "made/on/demand"
                                              << "made/on/demand/";
    QTest::newRow("trailing slash kept once") << "bk/"
                                              << "bk/";
}

void BackupTest::backupKeepsBytesAndTime()
{
    if (test::ProgramFolderFixture::onServer())
        QSKIP("a file's bytes and time: backupHoldsTheRows covers the server");
    QFETCH(QString, folder);
    QFETCH(QString, remembered);
    addSurgeries(*m_fixture->data(), 2);
    // A time well in the past, so that a copy stamped with the present time can't match it by
    // chance.
    const QDateTime modified(QDate(2024, 3, 4), QTime(5, 6, 7));
    {
        // The time is set after the inserts, which would change it again, and the block closes the
        // file before the backup reads it.
        QFile data(m_fixture->dataPath());
        QVERIFY(data.open(QIODevice::ReadWrite));
        QVERIFY(data.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    const QString file =
        backup::backUp(*m_fixture->workstation(), *m_fixture->data(), m_out->filePath(folder), kAt);
    // cleanPath drops the trailing slash, so "bk/" is expected as bk/20250601_093005.dmp, without
    // a double slash.
    QCOMPARE(file, m_out->filePath(QStringLiteral("%1/20250601_093005.dmp").arg(QDir::cleanPath(folder))));
    QCOMPARE(bytes(file), bytes(m_fixture->dataPath()));
    QCOMPARE(QFileInfo(file).lastModified(), modified);
    QVERIFY(!(QFile::permissions(file) & (QFile::ReadOther | QFile::WriteOther)));
    // The backup must be alone in its folder: a leftover temporary file would show up here.
    QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
    auto workstation = m_fixture->workstation();
    QCOMPARE(db::findPcSetting(*workstation, db::pc_key::kLastBackupFile), file);
    QCOMPARE(db::findPcSetting(*workstation, db::pc_key::kDefFolderBackup), m_out->filePath(remembered));
}

// On both engines the backup is a data database file of ours with every record, private to its owner,
// remembered by the workstation.
void BackupTest::backupHoldsTheRows()
{
    auto data = m_fixture->data();
    addSurgeries(*data, 3);
    const QString file = backup::backUp(*m_fixture->workstation(), *data, m_out->path(), kAt);
    QCOMPARE(file, db::backupFilePath(m_out->path(), kAt));
    {
        // The block closes this connection before the permissions and the folder's contents are
        // checked.
        db::Connection copy(file);
        db::schema::requireKind(copy, db::schema::DatabaseKind::Data);
        QCOMPARE(recordIds(copy), recordIds(*data));
        QCOMPARE(db::dataVersion(copy), db::dataVersion(*data));
    }
    // The mask keeps three permission bits, and comparing it with an empty set requires all three
    // to be off.
    QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
             QFileDevice::Permissions());
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
    QCOMPARE(db::findPcSetting(*m_fixture->workstation(), db::pc_key::kLastBackupFile), file);
}

// Both copies get the same time and so the same name. The record added in between tells them
// apart: the first copy has none, and the file left at the end must have one.
void BackupTest::backupOfTheSameSecondReplacesTheFirst()
{
    const QString first = backup::copyToBackup(*m_fixture->data(), m_out->path(), kAt);
    addSurgeries(*m_fixture->data(), 1);
    const QString second = backup::copyToBackup(*m_fixture->data(), m_out->path(), kAt);
    QCOMPARE(second, first);
    db::Connection backup(second);
    QCOMPARE(recordIds(backup), recordIds(*m_fixture->data()));
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files), QStringList{QStringLiteral("20250601_093005.dmp")});
}

void BackupTest::failedBackupLeavesNothing_data()
{
    QTest::addColumn<bool>("underAFile");
    // Tests may run as root, whom a read-only folder does not stop: these two fail for everybody.
    QTest::newRow("folder that can't be made: a file is in the way") << true;
    QTest::newRow("folder that vanished before the copy") << false;
}

void BackupTest::failedBackupLeavesNothing()
{
    QFETCH(bool, underAFile);
    // Taken before the attempt, to show at the end that a failed backup is not remembered as the
    // last one.
    const QByteArray before = bytes(m_fixture->workstationPath());
    QString folder;
    QString failure;
    try {
        if (underAFile) {
            writeFile(m_out->filePath(QStringLiteral("plain")), "not a folder");
            folder = m_out->filePath(QStringLiteral("plain/bk"));
            backup::backUp(*m_fixture->workstation(), *m_fixture->data(), folder, kAt);
        } else {
            folder = m_out->filePath(QStringLiteral("gone"));
            // Calls the copying step directly, because backUp makes missing folders and would
            // succeed here.
            db::copyDataDatabase(*m_fixture->data(), db::backupFilePath(folder, kAt));
        }
    } catch (const Failure& error) {
        failure = error.message();
    }
    // Also proves that something was thrown: without an exception failure stays empty and can't
    // contain the folder.
    QVERIFY2(failure.contains(folder), qPrintable(failure));
    // Folders are listed too, so a "gone" folder made along the way would be found.
    const QStringList left = QDir(m_out->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QCOMPARE(left, underAFile ? QStringList{QStringLiteral("plain")} : QStringList{});
    QCOMPARE(bytes(m_fixture->workstationPath()), before);
}

void BackupTest::restoreRefusedChangesNothing_data()
{
    // The file name also selects how the test builds the source. An empty name passes an empty
    // path, and missing.dmp is given no file.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("refusal"); // {source}: the source's path

    QTest::newRow("no source given") << ""
                                     << "復元元ファイルを正しく指定してください。";
    QTest::newRow("missing source") << "missing.dmp"
                                    << "復元元ファイルを正しく指定してください。";
    QTest::newRow("another version")
        << "old.dmp"
        << "現在のバージョンと復元元のバージョンが異なります。\n 現在  (4.0.1)\n 復元元(3.9)";
    const QString notOurs =
        QStringLiteral("復元元ファイルはKOVRAのデータベースではないか、壊れています: {source}\n");
    QTest::newRow("text file") << "notes.dmp" << notOurs + QStringLiteral("データベースとして読めません。");
    QTest::newRow("damaged database")
        << "damaged.dmp" << notOurs + QStringLiteral("データベースが壊れています。");
    QTest::newRow("another program's database")
        << "foreign.dmp" << notOurs + QStringLiteral("KOVRAのデータベースではありません。");
    QTest::newRow("a table dropped") << "noope.dmp"
                                     << notOurs + QStringLiteral("次の表またはビューがありません: T_OPE");
    // The refusal names Q_M_ASA first although the test drops Q_T_OPE_FULL first, so the expected
    // order is not that of the drops.
    QTest::newRow("views dropped") << "noviews.dmp"
                                   << notOurs + QStringLiteral(
                                                    "次の表またはビューがありません: Q_M_ASA, Q_T_OPE_FULL");
}

void BackupTest::restoreRefusedChangesNothing()
{
    QFETCH(QString, source);
    QFETCH(QString, refusal);
    addSurgeries(*m_fixture->data(), 1);
    const QString sources = m_out->filePath(QStringLiteral("sources"));
    QVERIFY(QDir().mkpath(sources));
    const QString sourcePath = source.isEmpty() ? QString() : sources + u'/' + source;
    if (source == QLatin1String("old.dmp")) {
        QFile::rename(plainCopy(QStringLiteral("plain.dmp")), sourcePath);
        // The connection is a temporary that ends with the statement, so the source is closed
        // before its bytes are recorded below.
        db::Connection(sourcePath)
            .exec(QStringLiteral(
                "UPDATE M_SYSTEM SET SYS_VALUES = '3.9' WHERE SYS_KBN = 0 AND SYS_KEY = 'SYS_VERSION'"));
    } else if (source == QLatin1String("notes.dmp")) {
        writeFile(sourcePath, "これはデータベースではありません。\n");
    } else if (source == QLatin1String("damaged.dmp")) {
        // A tree page of the database overwritten: the header still reads.
        QByteArray content = bytes(plainCopy(QStringLiteral("plain.dmp")));
        // Overwrites bytes 12288 to 16383, the fourth block of 4096. The replacement is as long as
        // what it replaces, so the file keeps its size and only its content is wrong.
        content.replace(4096 * 3, 4096, QByteArray(4096, '\x5a'));
        writeFile(sourcePath, content);
    } else if (source == QLatin1String("foreign.dmp")) {
        // A valid database without any of our tables, so it must be refused for what it lacks and
        // not for being unreadable.
        db::Connection(sourcePath, db::Connection::Mode::Create).exec(QStringLiteral("CREATE TABLE T (A)"));
    } else if (source == QLatin1String("noope.dmp")) {
        QFile::rename(plainCopy(QStringLiteral("plain.dmp")), sourcePath);
        db::Connection(sourcePath).execScript(QStringLiteral("DROP TABLE T_OPE"));
    } else if (source == QLatin1String("noviews.dmp")) {
        QFile::rename(plainCopy(QStringLiteral("plain.dmp")), sourcePath);
        db::Connection(sourcePath).execScript(QStringLiteral("DROP VIEW Q_T_OPE_FULL; DROP VIEW Q_M_ASA"));
    }
    // The damaged source was made from a copy that is still there; in the other cases there is
    // nothing to remove.
    QFile::remove(m_out->filePath(QStringLiteral("plain.dmp")));
    const QVariant dataBefore = dataNow();
    const QByteArray sourceBefore =
        sourcePath.isEmpty() || !QFile::exists(sourcePath) ? QByteArray() : bytes(sourcePath);
    const QString folder = m_out->filePath(QStringLiteral("bk"));

    bool asked = false;
    // The callback notes that it was asked and also consents, since the assignment yields true. A
    // restore that got as far as asking would therefore go on, and fail the checks on the status
    // and on asked.
    const backup::RestoreOutcome outcome =
        backup::restore(*m_fixture->data(), sourcePath, folder, kAt, [&] { return asked = true; });
    QCOMPARE(outcome.status, backup::RestoreOutcome::Status::Refused);
    // The whole message is compared, with the temporary path filled in. The replacement works on a
    // copy because replace changes the string it is called on.
    QCOMPARE(outcome.refusal, QString(refusal).replace(QStringLiteral("{source}"), sourcePath));
    QVERIFY(!asked);
    QCOMPARE(dataNow(), dataBefore);
    if (!sourceBefore.isEmpty())
        QCOMPARE(bytes(sourcePath), sourceBefore);
    // Neither a backup nor the checking copy is left behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{});
}

// Another workstation keeps the data database open through the restore: it reads the restored rows
// from an intact database afterwards, and nobody's locks survive.
void BackupTest::restoreReachesAnOpenConnectionAndClearsLocks()
{
    addSurgeries(*m_fixture->data(), 1);
    // The source is copied while there is one record. Two more follow, so the count tells the
    // restored state, 1, from the state before it, 3.
    const QString source = plainCopy(QStringLiteral("source.dmp"));
    const QByteArray sourceBytes = bytes(source);
    auto other = m_fixture->data();
    addSurgeries(*other, 2);
    test::insertLoginLock(*other, QStringLiteral("N001"), QStringLiteral("看護 花子"),
                          QStringLiteral("10.0.0.9"), kAt.addSecs(-600));
    test::insertRecordLock(*other, QStringLiteral("N001"), QStringLiteral("看護 花子"),
                           QStringLiteral("10.0.0.9"), 2);
    QCOMPARE(surgeries(*other), 3);

    const QString folder = m_out->filePath(QStringLiteral("bk"));
    const backup::RestoreOutcome outcome =
        backup::restore(*m_fixture->data(), source, folder, kLater, [] { return true; });
    QCOMPARE(outcome.status, backup::RestoreOutcome::Status::Restored);
    // The backup made before the restore is named by the time passed in, like an ordinary one.
    QCOMPARE(outcome.preRestoreBackup, db::backupFilePath(folder, kLater));

    // Asked on the connection opened before the restore, without reopening it: the count must fall
    // from 3 to 1.
    QCOMPARE(surgeries(*other), 1);
    if (!test::ProgramFolderFixture::onServer())
        QCOMPARE(other->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(other->scalar(QStringLiteral("SELECT count(*) FROM T_LOCK_LOGIN")).toInt(), 0);
    QCOMPARE(other->scalar(QStringLiteral("SELECT count(*) FROM T_LOCK_NO")).toInt(), 0);
    db::Connection before(outcome.preRestoreBackup);
    // The backup must hold the state just before the restore, including the two records that the
    // restore took away.
    QCOMPARE(surgeries(before), 3);
    QCOMPARE(bytes(source), sourceBytes);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("20250601_093105.dmp")});
}

// Other workstations keep saving records through several restores: each save they were told of is
// in a pre-restore backup (saved before the restore) or in the data (saved after it).
void BackupTest::restoreKeepsEverySaveOfOtherWorkstations()
{
    addSurgeries(*m_fixture->data(), 1);
    const QString source = plainCopy(QStringLiteral("source.dmp"));
    const QString folder = m_out->filePath(QStringLiteral("bk"));
    constexpr int kWriters = 3;
    constexpr int kRestores = 4;
    std::atomic<bool> stop{false};
    // Starts at 100, clear of the record already in the source, whose serial is 1.
    std::atomic<int> nextSerial{100};
    QMutex guard;
    QSet<QString> acknowledged;
    QStringList failures;
    QList<QThread*> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers << QThread::create([&] {
            try {
                // Each thread opens its own connection, because Qt allows an SQL connection to be
                // used only in the thread that created it.
                const std::unique_ptr<db::Connection> connection =
                    db::Connection::open(m_fixture->connectionString());
                db::Connection& data = *connection;
                while (!stop) {
                    // The atomic increment gives every attempt its own ID across the writers, from
                    // 250400100 on. An ID refused as busy is not tried again.
                    const QString opeId = QStringLiteral("2504%1").arg(nextSerial++, 5, 10, QLatin1Char('0'));
                    try {
                        data.write([&] { test::insertSurgery(data, {.opeId = opeId}); });
                    } catch (const db::BusyError&) {
                        continue; // not saved, and the workstation was told so
                    }
                    // Reached only once the write has returned without an exception, so the set
                    // holds just the saves that were confirmed. Locking after the write keeps the
                    // mutex from making the writers take turns at the database.
                    const QMutexLocker locked(&guard);
                    acknowledged << opeId;
                }
            } catch (const Failure& error) {
                // An exception must not leave the thread function, as that would end the program.
                // The message is kept for the main thread to report.
                const QMutexLocker locked(&guard);
                failures << error.message();
            }
        });
        writers.last()->start();
    }
    QStringList backups;
    for (int round = 0; round < kRestores; ++round) {
        // Gives the writers time to save between two restores, so that each restore has new
        // records to preserve.
        QThread::msleep(40);
        // Each round gets its own second, 093005 to 093008. With one time for all, a later backup
        // would replace an earlier one and the saves in it would seem lost.
        const backup::RestoreOutcome outcome =
            backup::restore(*m_fixture->data(), source, folder, kAt.addSecs(round), [] { return true; });
        QCOMPARE(outcome.status, backup::RestoreOutcome::Status::Restored);
        backups << outcome.preRestoreBackup;
    }
    // Lets saves happen after the last restore too; those can only be found in the data itself.
    QThread::msleep(40);
    stop = true;
    for (QThread* writer : writers) {
        // Once every writer has ended, the containers they filled are read below without the
        // mutex.
        writer->wait();
        delete writer;
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    // Guards against an empty success: with hardly any confirmed saves, finding none lost would
    // prove little.
    QVERIFY(acknowledged.size() > kRestores);

    // A restore takes the newer records out of the data, so a save may be in any one of the
    // backups or in the final data. The union of them all is what counts.
    QSet<QString> kept;
    for (const QString& file : backups) {
        db::Connection database(file);
        const QStringList ids = recordIds(database);
        kept += QSet<QString>(ids.begin(), ids.end());
    }
    const QStringList afterwards = recordIds(*m_fixture->data());
    kept += QSet<QString>(afterwards.begin(), afterwards.end());
    // Only confirmed saves are looked for. An extra record in kept, such as the one from the
    // source, does no harm.
    QStringList lost = (acknowledged - kept).values();
    lost.sort();
    QVERIFY2(lost.isEmpty(), qPrintable(lost.join(u' ')));
}

// A restore that was killed left its checking copy, a partial copy and a journal: the next restore
// into the folder removes them, whatever it finds in its source, and leaves other files alone.
void BackupTest::restoreRemovesStaleCheckCopies()
{
    const QString folder = m_out->filePath(QStringLiteral("bk"));
    QVERIFY(QDir().mkpath(folder));
    // None of these has a .lock file beside it, which is what sets them apart from the copies of a
    // restore still at work.
    const QStringList stale{QStringLiteral("chk_ver_a1B2c3.tmp"),
                            QStringLiteral("chk_ver_a1B2c3.tmp-journal"),
                            QStringLiteral("chk_ver_Zz9yX8.tmp.1x2y3z.partial")};
    for (const QString& name : stale)
        writeFile(folder + u'/' + name, "患者データ");
    const QString kept = folder + QStringLiteral("/20250101_000000.dmp");
    writeFile(kept, "退避");
    // A text file is refused as a source, so the cleaning must not depend on the restore
    // succeeding.
    const QString source = m_out->filePath(QStringLiteral("notes.dmp"));
    writeFile(source, "これはデータベースではありません。\n");

    const backup::RestoreOutcome outcome =
        backup::restore(*m_fixture->data(), source, folder, kAt, [] { return true; });
    QCOMPARE(outcome.status, backup::RestoreOutcome::Status::Refused);
    // Hidden files are listed as well, so a leftover whose name starts with a dot would be
    // noticed.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(kept).fileName()});
}

// Another workstation's restore, still checking its copy in the shared folder, holds the copy's lock:
// a restore meanwhile leaves its copy, partial file and journal alone, and leaves none of its own.
void BackupTest::restoreKeepsLiveCheckCopies()
{
    const QString folder = m_out->filePath(QStringLiteral("bk"));
    QVERIFY(QDir().mkpath(folder));
    // The lock is held until this object goes out of scope at the end of the test, and so
    // throughout the restore below.
    QLockFile live(folder + QStringLiteral("/chk_ver_a1B2c3.lock"));
    QVERIFY(live.tryLock(0));
    QStringList inUse{QStringLiteral("chk_ver_a1B2c3.lock"), QStringLiteral("chk_ver_a1B2c3.tmp"),
                      QStringLiteral("chk_ver_a1B2c3.tmp-journal"),
                      QStringLiteral("chk_ver_a1B2c3.tmp.1x2y3z.partial")};
    // Skips the first name, because tryLock has already created the lock file and its content
    // belongs to QLockFile.
    for (const QString& name : inUse.mid(1))
        writeFile(folder + u'/' + name, "患者データ");
    const QString source = m_out->filePath(QStringLiteral("notes.dmp"));
    writeFile(source, "これはデータベースではありません。\n");

    const backup::RestoreOutcome outcome =
        backup::restore(*m_fixture->data(), source, folder, kAt, [] { return true; });
    QCOMPARE(outcome.status, backup::RestoreOutcome::Status::Refused);
    // entryList returns the names sorted, so the expected list has to be sorted as well.
    inUse.sort();
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), inUse);
}

QTEST_GUILESS_MAIN(BackupTest)
#include "tst_backup.moc"
