#pragma once

#include "db/ServerAddress.h"

#include <QString>

namespace kovra::test {

// A database of the test's own on the throw-away PostgreSQL cluster that test.sh starts (its
// connection string in KOVRA_TEST_SERVER, naming a database to connect to first), made empty at
// construction and dropped at destruction, with whoever is still connected to it.
class ServerDatabase {
public:
    // Whether a test cluster was given; tests of the server skip without one.
    static bool available();

    ServerDatabase();
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    const db::ServerAddress& address() const { return m_address; }
    QString connectionString() const { return m_address.connectionString(); }

    // The cluster's own address with another database name: another test's, or one that is missing.
    static db::ServerAddress clusterAddress();

private:
    db::ServerAddress m_address;
};

} // namespace kovra::test
