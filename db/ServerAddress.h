#pragma once

#include <QString>

namespace kovra::db {

// A data database on a PostgreSQL server, as a connection string names it:
// "DRIVER={PostgreSQL};SERVER=host;PORT=5432;DATABASE=kovra;UID=kovra_user;" with SSLMODE=… optional.
// SERVER may also be the folder of the server's Unix socket, as libpq takes it. No password is ever part
// of it: libpq finds one in ~/.pgpass (or PGPASSFILE), or the server authenticates by peer or Kerberos.
struct ServerAddress {
    static constexpr int kDefaultPort = 5432;

    QString host;
    int port = kDefaultPort;
    QString database;
    QString user;
    QString sslMode; // empty: libpq's default

    // Whether the connection string names a server rather than a file.
    static bool isServer(const QString& connectionString);
    // Reads a server's connection string; throws DbError naming what is wrong (a missing SERVER or
    // DATABASE, a port that is no number, a password, a key we do not know).
    static ServerAddress parse(const QString& connectionString);

    QString connectionString() const;
    // What users are shown: "host:port/database（ユーザー user）".
    QString displayName() const;

    bool operator==(const ServerAddress&) const = default;
};

} // namespace kovra::db
