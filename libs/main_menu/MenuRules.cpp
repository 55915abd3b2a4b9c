/*
 * Answers the menu's questions about the data database and turns permissions into button states.
 * Reading permissions and recording the end both check dataDatabasePresent first and then connect
 * through openData; each call opens its own connection and keeps none. buttonEnabled works on its
 * arguments alone.
 */
#include "libs/main_menu/MenuRules.h"

#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Locks.h"
#include "db/ServerAddress.h"

namespace kovra::main_menu {

namespace {
// A file counts by the rule of its default name (db/ConnectionString); a server is always there.
std::unique_ptr<db::Connection> openData(const QString& connectionString)
{
    // Callers must have checked dataDatabasePresent, as a missing file is not handled here.
    if (db::ServerAddress::isServer(connectionString))
        return db::Connection::open(connectionString);
    return std::make_unique<db::Connection>(db::connection_string::defaultDataFilePath(connectionString));
}
} // namespace

bool dataDatabasePresent(const QString& connectionString)
{
    return db::ServerAddress::isServer(connectionString) ||
           db::connection_string::defaultDataFileExists(connectionString);
}

Permissions readPermissions(const QString& connectionString, const QString& userId)
{
    // Starts with everything withheld, so a missing database and a missing user row both give the
    // strictest answer.
    Permissions permissions;
    if (!dataDatabasePresent(connectionString))
        return permissions;
    const std::unique_ptr<db::Connection> data = openData(connectionString);
    QSqlQuery query =
        data->exec(QStringLiteral("SELECT AUTHORITY_INPUT, AUTHORITY_STATICTICS, AUTHORITY_EXPORT, "
                                  "AUTHORITY_MASTER FROM M_USER WHERE USER_ID = ?"),
                   {userId});
    if (query.next()) {
        // The indexes follow the column order of the SELECT. A true flag withholds:
        // AUTHORITY_INPUT = 1 sets lacksInput and disables the Input buttons.
        permissions.lacksInput = query.value(0).toBool();
        permissions.lacksStatistics = query.value(1).toBool();
        permissions.lacksExport = query.value(2).toBool();
        permissions.lacksMaster = query.value(3).toBool();
    }
    return permissions;
}

bool buttonEnabled(common::Needs needs, const Permissions& permissions, bool dataPresent)
{
    using common::Needs;
    switch (needs) {
    case Needs::Input:
        return !permissions.lacksInput;
    case Needs::Statistics:
        return !permissions.lacksStatistics;
    case Needs::Export:
        return !permissions.lacksExport;
    case Needs::Master:
        return !permissions.lacksMaster;
    // Stays usable without data: lacksMaster true and dataPresent false still give true.
    case Needs::MasterOrNoData:
        return !permissions.lacksMaster || !dataPresent;
    }
    // Reached only by a value outside the cases above, which leaves the button disabled.
    return false;
}

void recordSystemEnd(const QString& connectionString, const QString& userId, const QDateTime& now)
{
    if (!dataDatabasePresent(connectionString))
        return;
    // The temporary connection lives until the end of this statement, so it outlasts the call that
    // uses it.
    db::locks::recordLogout(*openData(connectionString), userId, now);
}

} // namespace kovra::main_menu
