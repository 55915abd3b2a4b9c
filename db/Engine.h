#pragma once

namespace kovra::db {

// The engines a data database can live on: a SQLite file (a workstation, or a few sharing a folder)
// or a PostgreSQL server (sites with many workstations). The workstation database is always a file.
enum class Engine { Sqlite, Postgres };

} // namespace kovra::db
