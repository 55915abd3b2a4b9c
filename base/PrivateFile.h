#pragma once

#include <QFileDevice>
#include <QString>

namespace kovra::db {

// The databases, backups, the settings file and every output (workbooks, report files, error lists)
// hold patient data or password hashes: never readable by others. They are readable and writable by
// their owner only, and by the group too in a folder that the hospital shares with a group (one the
// group may write to).

// Those permissions for a file at `path`, whatever the process's umask.
QFileDevice::Permissions privatePermissions(const QString& path);
// Gives a file just opened for writing at `path`, still empty, those permissions; false when they
// can't be set. For files that their writer creates itself (QSaveFile's temporary file).
bool makePrivate(QFileDevice& file, const QString& path);
// Creates an empty file with those permissions. Throws Failure when it exists or can't be made.
void createPrivateFile(const QString& path);
// Takes every permission for others off an existing file; owner and group keep theirs.
void withholdFromOthers(const QString& path);

} // namespace kovra::db
