#pragma once

struct sqlite3;

namespace kovra::db {

class Connection;

// The engine's own handle behind Qt's driver, for what Qt SQL does not offer (functions that
// statements call, the online backup API). Throws DbError when the connection is not SQLite.
sqlite3* sqliteHandle(Connection& connection);

} // namespace kovra::db
