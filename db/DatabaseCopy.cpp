#include "db/DatabaseCopy.h"

#include "base/DiskFull.h"
#include "base/Failure.h"
#include "db/BusyError.h"
#include "db/Connection.h"
#include "db/DatabaseTransfer.h"
#include "db/DbError.h"
#include "db/PrivateCopy.h"
#include "db/SqliteHandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <memory>
#include <sqlite3.h>

namespace kovra::db {

QString backupFilePath(const QString& folder, const QDateTime& at)
{
    const QString name = at.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".dmp");
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

namespace {

// Copies read and write this much at a time.
constexpr qsizetype kCopyPiece = 1 << 20;

// The folder of safety copies, made when missing.
void makeSafetyCopyFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw Failure(QStringLiteral("退避先フォルダ %1 を作成できません。").arg(folder));
}

// A byte copy of `source` that keeps its modification time; returns the copy's path.
QString copyKeepingTime(const QString& source, const QString& target, WhenTaken whenTaken)
{
    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("コピー元のファイルがありません: %1").arg(source));
    QByteArray piece(kCopyPiece, Qt::Uninitialized);
    return writePrivateCopy(target, QFileInfo(source).lastModified(), whenTaken, [&] {
        const qint64 length = in.read(piece.data(), piece.size());
        if (length < 0)
            throw Failure(QStringLiteral("コピー元のファイルを読めません: %1").arg(source));
        return QByteArrayView(piece.constData(), length);
    });
}

// The same copy of a database file under a read transaction on it.
QString copyUnderReadLock(const QString& source, const QString& target, WhenTaken whenTaken)
{
    Connection reading(source);
    QSqlDatabase database = reading.database();
    if (!database.transaction())
        throw DbError(QStringLiteral("データベースを読み始められません: %1").arg(source));
    // The first read takes the shared lock; the transaction holds it until it ends, and a commit of
    // another workstation waits for it.
    reading.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    const QString copy = copyKeepingTime(source, target, whenTaken);
    database.rollback();
    return copy;
}

// The numbered copy of the database file behind `handle`, with the file's modification time. It is
// read through the engine's own file handle: closing a second descriptor on the file would let go of
// every lock this process holds on it.
QString copyThroughEngine(sqlite3* handle, const QString& databaseFile, const QString& target)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        throw DbError(QStringLiteral("データベースファイルを読めません: %1").arg(databaseFile));
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        throw DbError(QStringLiteral("データベースファイルを読めません: %1").arg(databaseFile));
    QByteArray piece(kCopyPiece, Qt::Uninitialized);
    sqlite3_int64 offset = 0;
    return writePrivateCopy(target, QFileInfo(databaseFile).lastModified(), WhenTaken::Number, [&] {
        const int length = int(std::min<sqlite3_int64>(piece.size(), size - offset));
        if (length > 0 && file->pMethods->xRead(file, piece.data(), length, offset) != SQLITE_OK)
            throw DbError(QStringLiteral("データベースファイルを読めません: %1").arg(databaseFile));
        offset += length;
        return QByteArrayView(piece.constData(), length);
    });
}

// Ends an online backup; one that has not copied every page rolls its destination back.
struct BackupFinish {
    void operator()(sqlite3_backup* backup) const { sqlite3_backup_finish(backup); }
};

[[noreturn]] void throwReplaceFailure(const QString& target, int code)
{
    if ((code & 0xff) == SQLITE_FULL) // also as the primary code of an extended one
        throw DbError(diskFullMessage(target));
    throw DbError(QStringLiteral("データベースを置き換えられません: %1\n%2")
                      .arg(target, QString::fromUtf8(sqlite3_errstr(code))));
}

} // namespace

namespace {

// The data database into a database file at `target`: a file copied under its read lock, a server's
// data read as one snapshot into a new file beside the target first.
QString copyData(Connection& data, const QString& target, WhenTaken whenTaken)
{
    if (data.engine() == Engine::Sqlite)
        return copyUnderReadLock(data.filePath(), target, whenTaken);
    QTemporaryFile snapshot(QFileInfo(target).absolutePath() + QStringLiteral("/kovra_snapshot_XXXXXX.tmp"));
    if (!snapshot.open())
        throw Failure(QStringLiteral("退避先フォルダ %1 にファイルを作成できません。")
                          .arg(QFileInfo(target).absolutePath()));
    snapshot.close();
    transfer::copyIntoNewFile(data, snapshot.fileName());
    return copyKeepingTime(snapshot.fileName(), target, whenTaken);
}

} // namespace

QString takeSafetyCopy(Connection& data, const QString& folder, const QDateTime& at)
{
    makeSafetyCopyFolder(folder);
    return copyData(data, backupFilePath(folder, at), WhenTaken::Number);
}

void copyFileKeepingTime(const QString& source, const QString& target)
{
    copyKeepingTime(source, target, WhenTaken::Replace);
}

void copyDataDatabase(Connection& data, const QString& target)
{
    copyData(data, target, WhenTaken::Replace);
}

void requireIntact(Connection& database)
{
    // The first few findings are enough to tell the user the file is damaged.
    QSqlQuery query = database.exec(QStringLiteral("PRAGMA integrity_check(5)"));
    QStringList findings;
    while (query.next())
        findings << query.value(0).toString();
    if (findings != QStringList{QStringLiteral("ok")})
        throw DbError(QStringLiteral("データベースが壊れています: %1\n%2")
                          .arg(database.filePath(), findings.join(u'\n')));
}

QString replaceContentAfterSafetyCopy(Connection& target, Connection& source, const QString& folder,
                                      const QDateTime& at)
{
    makeSafetyCopyFolder(folder);
    if (target.engine() == Engine::Postgres) {
        // The write step's lock keeps every other writer out from the copy to the commit; readers see
        // the old rows until then.
        QString copy;
        target.write([&] {
            copy = copyData(target, backupFilePath(folder, at), WhenTaken::Number);
            transfer::replaceRows(source, target);
        });
        return copy;
    }
    sqlite3* to = sqliteHandle(target);
    const std::unique_ptr<sqlite3_backup, BackupFinish> backup(
        sqlite3_backup_init(to, "main", sqliteHandle(source), "main"));
    if (!backup)
        throw DbError(QStringLiteral("データベースを置き換えられません: %1\n%2")
                          .arg(target.filePath(), QString::fromUtf8(sqlite3_errmsg(to))));
    // A step of no pages takes target's exclusive lock, which the backup holds until it finishes.
    int stepped = SQLITE_OK;
    target.takeTurn([&] {
        stepped = sqlite3_backup_step(backup.get(), 0);
        return stepped == SQLITE_BUSY || stepped == SQLITE_LOCKED;
    });
    if (stepped == SQLITE_BUSY || stepped == SQLITE_LOCKED)
        throw BusyError(
            QStringLiteral(
                "データベースが他の端末で使用中のため置き換えられませんでした。何も変わっていません: %1")
                .arg(target.filePath()));
    if (stepped != SQLITE_OK)
        throwReplaceFailure(target.filePath(), stepped);
    const QString copy = copyThroughEngine(to, target.filePath(), backupFilePath(folder, at));
    // Every page in one step: target's write transaction commits once.
    stepped = sqlite3_backup_step(backup.get(), -1);
    if (stepped != SQLITE_DONE)
        throwReplaceFailure(target.filePath(), stepped);
    return copy;
}

} // namespace kovra::db
