#pragma once

#include "libs/common/ScreenCatalog.h"

#include <QDateTime>
#include <QString>

namespace kovra::main_menu {

struct Permissions {
    bool lacksInput = true;
    bool lacksStatistics = true;
    bool lacksExport = true;
    bool lacksMaster = true;
};

// Whether a menu button is enabled for the user's permissions.
bool buttonEnabled(common::Needs needs, const Permissions& permissions, bool dataPresent);

// Whether the menu counts the data database as present (the default file name behind "DBQ=").
bool dataDatabasePresent(const QString& connectionString);

// The user's four permission flags; all lacking when the data database is missing or the user
// has no M_USER row.
Permissions readPermissions(const QString& connectionString, const QString& userId);

// Ending the system: the logout time on every login lock of the user, when the data database exists.
void recordSystemEnd(const QString& connectionString, const QString& userId, const QDateTime& now);

} // namespace kovra::main_menu
