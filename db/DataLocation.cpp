/*
 * Decides from the workstation's settings where its data database is: a filled server setting wins
 * over the file's folder and name. The setters switch between the two by filling or blanking that
 * one setting, each inside a write transaction.
 */
#include "db/DataLocation.h"

#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Settings.h"

namespace kovra::db::data_location {

std::optional<ServerAddress> server(Connection& workstation)
{
    const std::optional<QString> text = findPcSetting(workstation, pc_key::kDbServer);
    // A missing row and a blank value both mean a file.
    if (!text || text->isEmpty())
        return std::nullopt;
    return ServerAddress::parse(*text);
}

QString connectionString(Connection& workstation, const ProgramFolder& folder)
{
    if (const std::optional<ServerAddress> address = server(workstation))
        return address->connectionString();
    // The file settings are read only when no server is set. The name is appended directly to the
    // expanded folder, with no separator added here.
    return connection_string::build(folder.expand(requirePcSetting(workstation, pc_key::kDbFileFolder)) +
                                    requirePcSetting(workstation, pc_key::kDbFileName));
}

QString backupFolder(Connection& workstation, const ProgramFolder& folder)
{
    const QString stored = findPcSetting(workstation, pc_key::kDefFolderBackup).value_or(QString());
    // An unset and an empty setting both fall back to the default.
    return folder.expand(stored.isEmpty() ? QStringLiteral(".\\") : stored);
}

namespace {

void storeServer(Connection& workstation, const QString& connectionString)
{
    // Workstation databases made before servers were supported have no row for it.
    if (findPcSetting(workstation, pc_key::kDbServer))
        setPcSetting(workstation, pc_key::kDbServer, connectionString);
    else
        workstation.exec(QStringLiteral("INSERT INTO M_SYS_PC (SYS_CODE, SYS_SET) VALUES (?, ?)"),
                         {pc_key::kDbServer, connectionString});
}

} // namespace

void setServer(Connection& workstation, const ServerAddress& server)
{
    workstation.write([&] { storeServer(workstation, server.connectionString()); });
}

void setFolder(Connection& workstation, const QString& folder)
{
    workstation.write([&] {
        setPcSetting(workstation, pc_key::kDbFileFolder, folder);
        // The server setting must be blanked, or server() would still choose it over the new
        // folder; a missing row already reads as no server.
        if (findPcSetting(workstation, pc_key::kDbServer))
            setPcSetting(workstation, pc_key::kDbServer, QString());
    });
}

} // namespace kovra::db::data_location
