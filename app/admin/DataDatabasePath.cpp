/*
 * Finds and opens the data database for the subcommands by way of the location stored in the
 * workstation database. The location is read anew on each call, so a switch takes effect on the
 * next one.
 */
#include "app/admin/Subcommands.h"
#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "db/DataLocation.h"
#include "db/Schema.h"

namespace kovra::admin {

QString dataConnectionString(const db::ProgramFolder& folder)
{
    db::Connection workstation(folder.workstationDatabase());
    db::schema::requireKind(workstation, db::schema::DatabaseKind::Workstation);
    return db::data_location::connectionString(workstation, folder);
}

std::unique_ptr<db::Connection> openDataDatabase(const db::ProgramFolder& folder)
{
    std::unique_ptr<db::Connection> data = db::Connection::open(dataConnectionString(folder));
    // Checked before the connection is handed out, so callers need not repeat it.
    db::schema::requireKind(*data, db::schema::DatabaseKind::Data);
    return data;
}

} // namespace kovra::admin
