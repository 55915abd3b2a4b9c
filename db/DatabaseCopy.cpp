#include "db/DatabaseCopy.h"

#include "base/DiskFull.h"
#include "base/PrivateFile.h"
#include "db/BusyError.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Dialect.h"
#include "db/SqliteHandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <system_error>

namespace kovra::db {

QString backupFilePath(const QString& folder, const QDateTime& at)
{
    const QString name = at.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".dmp");
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

namespace {

// The safety copy's path: the backup file of `at`, numbered when taken. Makes the folder.
QString freeSafetyCopyPath(const QString& folder, const QDateTime& at)
{
    if (!QDir().mkpath(folder))
        throw Failure(QStringLiteral("退避先フォルダ %1 を作成できません。").arg(folder));
    const QString first = backupFilePath(folder, at);
    QString copy = first;
    for (int counter = 2; QFileInfo::exists(copy); ++counter)
        copy = first.chopped(4) + QStringLiteral("_%1.dmp").arg(counter);
    return copy;
}

} // namespace

QString takeSafetyCopy(const QString& dataFile, const QString& folder, const QDateTime& at)
{
    const QString copy = freeSafetyCopyPath(folder, at);
    copyDatabaseFile(dataFile, copy);
    return copy;
}

namespace fs = std::filesystem;

namespace {

fs::path toPath(const QString& path)
{
    return fs::path(path.toStdU16String());
}

[[noreturn]] void throwWriteFailure(const QString& target, const QString& reason)
{
    throw Failure(
        QStringLiteral(
            "フォルダ %1 "
            "にファイルを作成できません（フォルダが無いか、書き込めないか、空き容量が足りません）。\n%2")
            .arg(QFileInfo(target).absolutePath(), reason));
}

[[noreturn]] void throwWriteFailure(const QString& target, const std::error_code& error)
{
    if (error == std::errc::no_space_on_device)
        throw Failure(diskFullMessage(target));
    throwWriteFailure(target, QString::fromLocal8Bit(error.message()));
}

[[noreturn]] void throwWriteFailure(const QString& target, const QFileDevice& file)
{
    if (diskFullMet(file))
        throw Failure(diskFullMessage(target));
    throwWriteFailure(target, file.errorString());
}

// A name of its own beside `target`: two workstations copying to the same target never share a
// partial file.
QString partialPath(const QString& target)
{
    return QStringLiteral("%1.%2.partial").arg(target).arg(QRandomGenerator::global()->generate64(), 0, 36);
}

// The bytes of the database file behind `handle`, written to `target` with the file's modification
// time. They are read through the engine's own file handle: closing a second descriptor on the file
// would let go of every lock this process holds on it.
void copyThroughEngine(sqlite3* handle, const QString& databaseFile, const QString& target)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        throw DbError(QStringLiteral("データベースファイルを読めません: %1").arg(databaseFile));
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        throw DbError(QStringLiteral("データベースファイルを読めません: %1").arg(databaseFile));
    const QString partial = partialPath(target);
    createPrivateFile(partial);
    auto removePartial = qScopeGuard([&] { QFile::remove(partial); });
    QFile out(partial);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throwWriteFailure(target, out);
    constexpr sqlite3_int64 kPiece = 1 << 20;
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (sqlite3_int64 offset = 0; offset < size; offset += kPiece) {
        const int length = int(std::min(kPiece, size - offset));
        if (file->pMethods->xRead(file, piece.data(), length, offset) != SQLITE_OK)
            throw DbError(QStringLiteral("データベースファイルを読めません: %1").arg(databaseFile));
        if (out.write(piece.constData(), length) != length)
            throwWriteFailure(target, out);
    }
    if (!out.setFileTime(QFileInfo(databaseFile).lastModified(), QFileDevice::FileModificationTime))
        throwWriteFailure(target, out);
    out.close();
    std::error_code error;
    fs::rename(toPath(partial), toPath(target), error);
    if (error)
        throwWriteFailure(target, error);
    removePartial.dismiss();
}

// Ends an online backup; one that has not copied every page rolls its destination back.
struct BackupFinish {
    void operator()(sqlite3_backup* backup) const { sqlite3_backup_finish(backup); }
};

[[noreturn]] void throwReplaceFailure(const QString& target, int code)
{
    if (dialect::isDiskFull(code))
        throw DbError(diskFullMessage(target));
    throw DbError(QStringLiteral("データベースを置き換えられません: %1\n%2")
                      .arg(target, QString::fromUtf8(sqlite3_errstr(code))));
}

} // namespace

void copyFileKeepingTime(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isFile())
        throw Failure(QStringLiteral("コピー元のファイルがありません: %1").arg(source));
    const QString partial = partialPath(target);
    const fs::path from = toPath(source);
    const fs::path to = toPath(partial);
    std::error_code error;
    // The standard library hands the copy to the kernel where it can, as cp does.
    fs::copy_file(from, to, error);
    if (!error) {
        const fs::file_time_type modified = fs::last_write_time(from, error);
        if (!error)
            fs::last_write_time(to, modified, error);
    }
    if (!error) {
        try {
            withholdFromOthers(partial);
        } catch (...) {
            fs::remove(to, error);
            throw;
        }
        fs::rename(to, toPath(target), error);
    }
    if (error) {
        std::error_code ignored;
        fs::remove(to, ignored);
        throwWriteFailure(target, error);
    }
}

void copyDatabaseFile(const QString& source, const QString& target)
{
    Connection reading(source);
    QSqlDatabase database = reading.database();
    if (!database.transaction())
        throw DbError(QStringLiteral("データベースを読み始められません: %1").arg(source));
    // The first read takes the shared lock; the transaction holds it until it ends, and a commit of
    // another workstation waits for it.
    reading.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    copyFileKeepingTime(source, target);
    database.rollback();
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
    const QString copy = freeSafetyCopyPath(folder, at);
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
    copyThroughEngine(to, target.filePath(), copy);
    // Every page in one step: target's write transaction commits once.
    stepped = sqlite3_backup_step(backup.get(), -1);
    if (stepped != SQLITE_DONE)
        throwReplaceFailure(target.filePath(), stepped);
    return copy;
}

} // namespace kovra::db
