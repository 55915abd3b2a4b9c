#pragma once

#include <QString>

namespace kovra::db {

class ProgramFolder;

// The built-in administrator's password: an installation setting of the program folder, kept only
// as a hash in a file that only the installing account can read.
namespace admin_password {

QString settingsFile(const ProgramFolder& folder);
bool isSet(const ProgramFolder& folder);
bool matches(const ProgramFolder& folder, const QString& entered);
// Refuses an empty password.
void set(const ProgramFolder& folder, const QString& password);

} // namespace admin_password
} // namespace kovra::db
