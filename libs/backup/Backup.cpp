/*
 * Makes the backup file and, for a user's backup, records it in the workstation settings.
 */
#include "libs/backup/Backup.h"

#include "base/Failure.h"
#include "db/DatabaseCopy.h"
#include "libs/backup/BackupSettings.h"

#include <QDir>

namespace kovra::backup {

QString copyToBackup(db::Connection& data, const QString& folder, const QDateTime& at)
{
    if (!QDir().mkpath(folder))
        throw Failure(QStringLiteral("退避先フォルダを作成できません: %1").arg(folder));
    const QString file = db::backupFilePath(folder, at);
    db::copyDataDatabase(data, file);
    return file;
}

QString backUp(db::Connection& workstation, db::Connection& data, const QString& folder, const QDateTime& at)
{
    // The copy comes first: if it throws, the workstation still offers the previous folder and
    // file.
    const QString file = copyToBackup(data, folder, at);
    rememberBackup(workstation, folder, file);
    return file;
}

} // namespace kovra::backup
