#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace kovra::db {
class Connection;
}

namespace kovra::backup {

struct RestoreOutcome {
    enum class Status { Restored, Refused, NotConfirmed };
    Status status;
    QString refusal;          // Refused: the message of the error box; nothing has changed
    QString preRestoreBackup; // Restored: the backup of the data database as it was before
};

// Puts a backup back in place of the data database. The source must be an existing file; a copy of
// it beside the backups (in `backupFolder`, made when missing) must be an undamaged database of ours
// of the data database's version with every table and view the data database has (refused
// otherwise). Only then does `confirm` ask; on yes the data database is backed up to the file of
// `at` (with "_2", "_3", … when that name is taken: a pre-restore backup never replaces another) and
// replaced by the checked copy with both lock tables emptied, under one exclusive lock: every save of
// another workstation is in the pre-restore backup or comes after the restore, and other
// workstations see the data whole or not at all. Nothing changes before `confirm` said yes.
RestoreOutcome restore(db::Connection& data, const QString& sourceFile, const QString& backupFolder,
                       const QDateTime& at, const std::function<bool()>& confirm);

} // namespace kovra::backup
