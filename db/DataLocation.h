#pragma once

#include "db/ServerAddress.h"

#include <QString>
#include <optional>

namespace kovra::db {

class Connection;
class ProgramFolder;

// Where the workstation's data database is, as its workstation database says: a file (DB_FILE_FOLDER
// and DB_FILE_NAME) or, when DB_SERVER holds a connection string, a database on a server.
namespace data_location {

// The server the data database is on; nothing for a file.
std::optional<ServerAddress> server(Connection& workstation);

// The connection string of the data database: the server's, or the file's ("DBQ=" folder and name).
QString connectionString(Connection& workstation, const ProgramFolder& folder);

// The workstation's backup folder (DEF_FOLDER_BACKUP, ".\\" by default): where jobs keep their safety
// copy of a data database on a server, which has no folder of its own.
QString backupFolder(Connection& workstation, const ProgramFolder& folder);

// Points the workstation at a server. The caller has checked that it holds a data database of ours.
void setServer(Connection& workstation, const ServerAddress& server);

// Points the workstation at the data file in `folder` (stored as given), leaving any server: both
// settings in one transaction, so that the workstation never points half at the old place.
void setFolder(Connection& workstation, const QString& folder);

} // namespace data_location
} // namespace kovra::db
