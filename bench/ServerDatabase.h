#pragma once

#include "db/ServerAddress.h"

#include <QString>
#include <QStringList>
#include <optional>

// The server side of the benchmarks: a fresh data database on a PostgreSQL cluster for one run.
namespace kovra::bench {

// Takes "--server CONNECTION" out of a program's arguments: the connection string of a database on
// a cluster whose role may create databases (the test cluster's KOVRA_TEST_SERVER is one). Nothing
// when the option is not there; the other arguments keep their places.
std::optional<QString> takeServerOption(QStringList& arguments);

// A database of its own on the cluster, made when constructed and dropped (with whoever is still
// connected to it) when destroyed, so that runs never meet and nothing is left behind.
class ServerDatabase {
public:
    explicit ServerDatabase(const QString& clusterConnection);
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    const db::ServerAddress& address() const { return m_address; }
    QString connectionString() const { return m_address.connectionString(); }

    // Copies the data database file at `filePath` into this empty database (the layout and every
    // row, one transaction); returns the seconds it took.
    double copyFrom(const QString& filePath);

    // The bare psql shell on this database, program first: rows unaligned without headings, stops at
    // the first error.
    QStringList psqlCommand() const;

    // Runs `statements` in the bare psql shell on this database between two readings of the server's
    // clock (the shell's start-up and `setup` excluded), their rows written unaligned ("|" between
    // columns, as the sqlite3 shell writes them) to `rowsFile`. Returns the milliseconds between the
    // readings; throws std::runtime_error when psql fails.
    double psqlMs(const QString& statements, const QString& setup = {},
                  const QString& rowsFile = QStringLiteral("/dev/null")) const;

private:
    db::ServerAddress m_cluster;
    db::ServerAddress m_address;
};

} // namespace kovra::bench
