#include "libs/backup/Restore.h"

#include "db/Connection.h"
#include "db/DatabaseCopy.h"
#include "db/DbError.h"
#include "db/Locks.h"
#include "db/Schema.h"
#include "db/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <memory>

namespace kovra::backup {

namespace {

// The restore source as a database of its own: a copy beside the backups, checked and deleted when
// the restore ends. The copy, not the source, is restored: it is what was checked, and the engine
// never opens the backup itself (opening may change a file, rolling back a journal left beside it).
class CheckedSource {
public:
    CheckedSource(const QString& sourceFile, const QString& folder)
        : m_copy(folder + QStringLiteral("/chk_ver_XXXXXX.tmp"))
    {
        if (!m_copy.open())
            throw Failure(QStringLiteral("フォルダ %1 に確認用のファイルを作成できません。\n%2")
                              .arg(folder, m_copy.errorString()));
        m_copy.close();
        db::copyFileKeepingTime(sourceFile, m_copy.fileName());
        try {
            m_database = std::make_unique<db::Connection>(m_copy.fileName());
            db::requireIntact(*m_database);
            db::schema::requireKind(*m_database, db::schema::DatabaseKind::Data);
        } catch (const db::DbError& error) {
            m_database.reset();
            // The details name the source, not the copy the user never sees.
            throw Failure(
                QStringLiteral("復元元ファイルはKOVRAのデータベースではないか、壊れています: %1\n%2")
                    .arg(sourceFile, QString(error.message()).replace(m_copy.fileName(), sourceFile)));
        }
    }

    db::Connection& database() { return *m_database; }

private:
    QTemporaryFile m_copy; // removed after the connection below has closed
    std::unique_ptr<db::Connection> m_database;
};

RestoreOutcome refused(const QString& message)
{
    return {RestoreOutcome::Status::Refused, message, {}};
}

} // namespace

RestoreOutcome restore(const QString& dataFile, const QString& sourceFile, const QString& backupFolder,
                       const QDateTime& at, const std::function<bool()>& confirm)
{
    if (sourceFile.isEmpty() || !QFileInfo(sourceFile).isFile())
        return refused(QStringLiteral("復元元ファイルを正しく指定してください。"));
    const QString currentVersion = [&] {
        db::Connection data(dataFile);
        return db::dataVersion(data);
    }();
    if (!QDir().mkpath(backupFolder))
        throw Failure(QStringLiteral("退避先フォルダを作成できません: %1").arg(backupFolder));
    CheckedSource source(sourceFile, backupFolder);
    const QString sourceVersion = db::dataVersion(source.database());
    if (sourceVersion != currentVersion)
        return refused(
            QStringLiteral("現在のバージョンと復元元のバージョンが異なります。\n 現在  (%1)\n 復元元(%2)")
                .arg(currentVersion, sourceVersion));
    if (!confirm())
        return {RestoreOutcome::Status::NotConfirmed, {}, {}};

    const QString preRestoreBackup = db::takeSafetyCopy(dataFile, backupFolder, at);
    // Every login and record lock goes: emptied in the copy, they leave with the old content in the
    // same step, and no workstation sees the restored data with the locks of the backup's day.
    db::locks::clearAll(source.database());
    db::Connection data(dataFile);
    db::replaceContent(data, source.database());
    return {RestoreOutcome::Status::Restored, {}, preRestoreBackup};
}

} // namespace kovra::backup
