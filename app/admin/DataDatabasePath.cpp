#include "app/admin/Subcommands.h"
#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/Settings.h"

namespace kovra::admin {

QString dataDatabasePath(const db::ProgramFolder& folder)
{
    db::Connection workstation(folder.workstationDatabase());
    db::schema::requireKind(workstation, db::schema::DatabaseKind::Workstation);
    return folder.expand(db::requirePcSetting(workstation, db::pc_key::kDbFileFolder)) +
           db::requirePcSetting(workstation, db::pc_key::kDbFileName);
}

std::unique_ptr<db::Connection> openDataDatabase(const db::ProgramFolder& folder)
{
    auto data = std::make_unique<db::Connection>(dataDatabasePath(folder));
    db::schema::requireKind(*data, db::schema::DatabaseKind::Data);
    return data;
}

} // namespace kovra::admin
