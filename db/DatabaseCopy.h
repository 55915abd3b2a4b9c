#pragma once

#include <QDateTime>
#include <QString>

namespace kovra::db {

class Connection;

// The copy of the data database that a backup or an import makes in `folder` at `at`: the folder,
// exactly one "/", YYYYMMDD_HHMMSS and ".dmp".
QString backupFilePath(const QString& folder, const QDateTime& at);

// The safety copy of the data database that a job takes before it replaces data: a copy (as
// copyDataDatabase) into `folder` (made with its parents when missing) named by `at`, with "_2", "_3",
// … before ".dmp" when that name is taken; the name is claimed atomically, so that a safety copy never
// replaces another, not even one taken in the same second on another workstation. Returns its path.
QString takeSafetyCopy(Connection& data, const QString& folder, const QDateTime& at);

// A byte copy of a file that keeps its modification time, written as writePrivateCopy writes (a
// partial file beside `target`, synced to disk before it is renamed over it): a failure (a missing or
// read-only folder, a full disk) leaves no partial file, and an existing target is replaced only by a
// complete copy. Others get no permission on the copy. Throws Failure naming the target's folder.
void copyFileKeepingTime(const QString& source, const QString& target);

// The data database as one database file at `target`, replaced when there, written as
// copyFileKeepingTime writes. A file is copied byte for byte while holding a read transaction on it, so
// that no workstation can commit in the middle; closing the copy's own handle on the file drops every
// POSIX lock this process holds on it: no connection of this process may be writing to it meanwhile.
// A server's data is read as one snapshot into a new database file, which any workstation can open.
void copyDataDatabase(Connection& data, const QString& target);

// Refuses a database that the engine's integrity check finds damaged, naming the file and the
// first findings.
void requireIntact(Connection& database);

// Puts the whole content of `source` into `target` in one step, after a safety copy of target (as
// takeSafetyCopy names it) taken under the same exclusive lock on target: every commit of another
// workstation, in this process or another, is either in the copy or waits and lands on the new
// content, and other connections never see the data half replaced. Returns the copy's path. Throws
// BusyError when other workstations kept target busy for longer than its busy timeout; nothing has
// changed then, nor on any other failure.
QString replaceContentAfterSafetyCopy(Connection& target, Connection& source, const QString& folder,
                                      const QDateTime& at);

} // namespace kovra::db
