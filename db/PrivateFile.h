#pragma once

#include <QString>

namespace kovra::db {

// The databases, backups and the settings file hold patient data and password hashes: they are
// readable and writable by their owner only. A hospital that shares the data folder with a group
// widens the data database to the group by hand; the program keeps what it finds.

// Creates an empty file with owner-only permissions. Throws DbError when it exists or can't be made.
void createPrivateFile(const QString& path);
// Takes every permission for others off an existing file; owner and group keep theirs.
void withholdFromOthers(const QString& path);

} // namespace kovra::db
