#include "libs/backup/BackupSettings.h"

#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "db/Settings.h"

namespace kovra::backup {

namespace {
const QString kProgramFolderMark = QStringLiteral(".\\");
} // namespace

BackupSettings readBackupSettings(db::Connection& workstation, const db::ProgramFolder& folder)
{
    const auto setting = [&](const QString& key, const QString& fallback) {
        return db::findPcSetting(workstation, key).value_or(fallback);
    };
    QString lastBackupFile = setting(db::pc_key::kLastBackupFile, kProgramFolderMark);
    if (lastBackupFile.isEmpty())
        lastBackupFile = kProgramFolderMark;
    return {folder.expand(setting(db::pc_key::kDbFileFolder, kProgramFolderMark)) +
                setting(db::pc_key::kDbFileName, db::kDataFileName),
            folder.expand(setting(db::pc_key::kDefFolderBackup, kProgramFolderMark)),
            folder.expand(lastBackupFile)};
}

void rememberBackup(db::Connection& workstation, const QString& backupFolder, const QString& backupFile)
{
    const QString offered = backupFolder.endsWith(u'/') ? backupFolder : backupFolder + u'/';
    workstation.write([&] {
        db::setPcSetting(workstation, db::pc_key::kLastBackupFile, backupFile);
        db::setPcSetting(workstation, db::pc_key::kDefFolderBackup, offered);
    });
}

} // namespace kovra::backup
