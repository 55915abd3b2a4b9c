#include "db/DatabaseCopy.h"

#include "base/PrivateFile.h"
#include "db/BusyError.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/SqliteHandle.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <filesystem>
#include <sqlite3.h>
#include <system_error>

namespace kovra::db {

QString backupFilePath(const QString& folder, const QDateTime& at)
{
    const QString name = at.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".dmp");
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString takeSafetyCopy(const QString& dataFile, const QString& folder, const QDateTime& at)
{
    if (!QDir().mkpath(folder))
        throw Failure(QStringLiteral("退避先フォルダ %1 を作成できません。").arg(folder));
    const QString first = backupFilePath(folder, at);
    QString copy = first;
    for (int counter = 2; QFileInfo::exists(copy); ++counter)
        copy = first.chopped(4) + QStringLiteral("_%1.dmp").arg(counter);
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

} // namespace

void copyFileKeepingTime(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isFile())
        throw Failure(QStringLiteral("コピー元のファイルがありません: %1").arg(source));
    // A name of its own: two workstations copying to the same target never share a partial file.
    const QString partial =
        QStringLiteral("%1.%2.partial").arg(target).arg(QRandomGenerator::global()->generate64(), 0, 36);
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
        throwWriteFailure(target, QString::fromLocal8Bit(error.message()));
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

void replaceContent(Connection& target, Connection& source)
{
    sqlite3* to = sqliteHandle(target);
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", sqliteHandle(source), "main");
    if (!backup)
        throw DbError(QStringLiteral("データベースを置き換えられません: %1\n%2")
                          .arg(target.filePath(), QString::fromUtf8(sqlite3_errmsg(to))));
    // Every page in one step: target's write transaction commits once, after waiting (its busy
    // timeout) for the readers of other workstations to finish.
    const int stepped = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (stepped == SQLITE_BUSY || stepped == SQLITE_LOCKED)
        throw BusyError(
            QStringLiteral(
                "データベースが他の端末で使用中のため置き換えられませんでした。何も変わっていません: %1")
                .arg(target.filePath()));
    if (stepped != SQLITE_DONE)
        throw DbError(QStringLiteral("データベースを置き換えられません: %1\n%2")
                          .arg(target.filePath(), QString::fromUtf8(sqlite3_errstr(stepped))));
}

} // namespace kovra::db
