/*
 * Reads and stores the workstation settings that the backup screen starts from.
 */
#include "libs/backup/BackupSettings.h"

#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "db/DataLocation.h"
#include "db/Settings.h"

namespace kovra::backup {

namespace {
const QString kProgramFolderMark = QStringLiteral(".\\");
} // namespace

BackupSettings readBackupSettings(db::Connection& workstation, const db::ProgramFolder& folder)
{
    // A missing setting and an empty one are treated alike: both become ".\", which expands to the
    // program folder, so the result may be a folder instead of a file.
    QString lastBackupFile = db::findPcSetting(workstation, db::pc_key::kLastBackupFile).value_or(QString());
    if (lastBackupFile.isEmpty())
        lastBackupFile = kProgramFolderMark;
    return {db::data_location::backupFolder(workstation, folder), folder.expand(lastBackupFile)};
}

void rememberBackup(db::Connection& workstation, const QString& backupFolder, const QString& backupFile)
{
    // "D:/bk" is stored as "D:/bk/", while "D:/bk/" stays as it is.
    const QString offered = backupFolder.endsWith(u'/') ? backupFolder : backupFolder + u'/';
    workstation.write([&] {
        db::setPcSetting(workstation, db::pc_key::kLastBackupFile, backupFile);
        db::setPcSetting(workstation, db::pc_key::kDefFolderBackup, offered);
    });
}

} // namespace kovra::backup
