#pragma once

#include <QString>

namespace kovra::db {

// The databases, backups and the settings file hold patient data and password hashes: never
// readable by others. They are readable and writable by their owner only, and by the group too in a
// folder that the hospital shares with a group (one the group may write to).

// Creates an empty file with those permissions. Throws Failure when it exists or can't be made.
void createPrivateFile(const QString& path);
// Takes every permission for others off an existing file; owner and group keep theirs.
void withholdFromOthers(const QString& path);

} // namespace kovra::db
