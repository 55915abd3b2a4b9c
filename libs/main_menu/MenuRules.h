#pragma once

#include "libs/main_menu/ScreenCatalog.h"

#include <QDateTime>
#include <QString>

namespace kovra::main_menu {

// Whether the menu counts the data database as present (the default file name behind "DBQ=").
bool dataDatabasePresent(const QString& connectionString);

// The user's four permission flags; all lacking when the data database is missing or the user
// has no M_USER row.
Permissions readPermissions(const QString& connectionString, const QString& userId);

// Ending the system: the logout time on every login lock of the user, when the data database exists.
void recordSystemEnd(const QString& connectionString, const QString& userId, const QDateTime& now);

} // namespace kovra::main_menu
