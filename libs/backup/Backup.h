#pragma once

#include <QDateTime>
#include <QString>

namespace kovra::db {
class Connection;
}

namespace kovra::backup {

// Copies the data database to the backup file of `at` in `folder` (made with its parents when
// missing): a file under a read lock and keeping its modification time, a server's data as one
// snapshot in a database file of ours; a backup of the same second is replaced. Returns the backup's
// path.
QString copyToBackup(db::Connection& data, const QString& folder, const QDateTime& at);

// A backup as the user makes one: the copy above, remembered on the workstation as the folder
// offered next time and the restore source offered. Returns the backup's path.
QString backUp(db::Connection& workstation, db::Connection& data, const QString& folder, const QDateTime& at);

} // namespace kovra::backup
