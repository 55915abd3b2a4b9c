#pragma once

#include <QString>

namespace kovra::db {
class Connection;
class ProgramFolder;
} // namespace kovra::db

namespace kovra::backup {

// What backup and restore start from: the workstation settings with their defaults, every ".\"
// replaced by the program's folder.
struct BackupSettings {
    QString backupFolder;   // DEF_FOLDER_BACKUP: the folder offered for backups
    QString lastBackupFile; // LAST_BACKUP_FILE: the restore source offered
};

BackupSettings readBackupSettings(db::Connection& workstation, const db::ProgramFolder& folder);

// After a backup: the folder (with one trailing "/") is offered next time, the file as restore source.
void rememberBackup(db::Connection& workstation, const QString& backupFolder, const QString& backupFile);

} // namespace kovra::backup
