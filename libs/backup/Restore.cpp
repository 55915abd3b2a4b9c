#include "libs/backup/Restore.h"

#include "db/Connection.h"
#include "db/DatabaseCopy.h"
#include "db/DbError.h"
#include "db/Locks.h"
#include "db/Schema.h"
#include "db/Settings.h"
#include "libs/backup/CheckCopy.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <optional>

namespace kovra::backup {

namespace {

// Names of the tables and views of a database.
QStringList tablesAndViews(db::Connection& database)
{
    QStringList names = database.database().tables(QSql::Tables) + database.database().tables(QSql::Views);
    // The server folds our upper-case names to lower case.
    if (database.engine() == db::Engine::Postgres)
        std::transform(names.begin(), names.end(), names.begin(),
                       [](const QString& name) { return name.toUpper(); });
    names.sort(Qt::CaseInsensitive);
    return names;
}

// The restore source as a database of its own: a copy beside the backups, checked and deleted when
// the restore ends. The copy, not the source, is restored: it is what was checked, and the engine
// never opens the backup itself (opening may change a file, rolling back a journal left beside it).
class CheckedSource {
public:
    CheckedSource(const QString& sourceFile, const QString& folder)
        : m_sourceFile(sourceFile)
        , m_copy(folder)
    {
        db::copyFileKeepingTime(sourceFile, m_copy.path());
        try {
            m_database = std::make_unique<db::Connection>(m_copy.path());
        } catch (const db::DbError&) {
            m_refusal = notOurs(QStringLiteral("データベースとして読めません。"));
            return;
        }
        try {
            db::requireIntact(*m_database);
        } catch (const db::DbError&) {
            m_refusal = notOurs(QStringLiteral("データベースが壊れています。"));
            return;
        }
        try {
            db::schema::requireKind(*m_database, db::schema::DatabaseKind::Data);
        } catch (const db::DbError&) {
            m_refusal = notOurs(QStringLiteral("KOVRAのデータベースではありません。"));
        }
    }

    // Why the source can't be restored, when it is not an undamaged database of ours.
    const std::optional<QString>& refusal() const { return m_refusal; }
    db::Connection& database() { return *m_database; }

    // The refusal of a source that lacks tables or views of the data database: every screen
    // and output would fail on them afterwards.
    std::optional<QString> lacking(const QStringList& dataTables)
    {
        const QStringList present = tablesAndViews(*m_database);
        QStringList missing;
        for (const QString& name : dataTables) {
            if (!present.contains(name, Qt::CaseInsensitive))
                missing << name;
        }
        if (missing.isEmpty())
            return std::nullopt;
        return notOurs(
            QStringLiteral("次の表またはビューがありません: %1").arg(missing.join(QStringLiteral(", "))));
    }

private:
    QString notOurs(const QString& reason) const
    {
        return QStringLiteral("復元元ファイルはKOVRAのデータベースではないか、壊れています: %1\n%2")
            .arg(m_sourceFile, reason);
    }

    QString m_sourceFile;
    CheckCopy m_copy; // removed after the connection below has closed
    std::unique_ptr<db::Connection> m_database;
    std::optional<QString> m_refusal;
};

RestoreOutcome refused(const QString& message)
{
    return {RestoreOutcome::Status::Refused, message, {}};
}

} // namespace

RestoreOutcome restore(db::Connection& data, const QString& sourceFile, const QString& backupFolder,
                       const QDateTime& at, const std::function<bool()>& confirm)
{
    if (sourceFile.isEmpty() || !QFileInfo(sourceFile).isFile())
        return refused(QStringLiteral("復元元ファイルを正しく指定してください。"));
    const QString currentVersion = db::dataVersion(data);
    const QStringList dataTables = tablesAndViews(data);
    if (!QDir().mkpath(backupFolder))
        throw Failure(QStringLiteral("退避先フォルダを作成できません: %1").arg(backupFolder));
    CheckedSource source(sourceFile, backupFolder);
    if (source.refusal())
        return refused(*source.refusal());
    const QString sourceVersion = db::dataVersion(source.database());
    if (sourceVersion != currentVersion)
        return refused(
            QStringLiteral("現在のバージョンと復元元のバージョンが異なります。\n 現在  (%1)\n 復元元(%2)")
                .arg(currentVersion, sourceVersion));
    if (const std::optional<QString> lacking = source.lacking(dataTables))
        return refused(*lacking);
    if (!confirm())
        return {RestoreOutcome::Status::NotConfirmed, {}, {}};

    // Every login and record lock goes: emptied in the copy, they leave with the old content in the
    // same step, and no workstation sees the restored data with the locks of the backup's day.
    db::locks::clearAll(source.database());
    const QString preRestoreBackup =
        db::replaceContentAfterSafetyCopy(data, source.database(), backupFolder, at);
    return {RestoreOutcome::Status::Restored, {}, preRestoreBackup};
}

} // namespace kovra::backup
