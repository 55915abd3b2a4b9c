/*
 * Gives a benchmark a PostgreSQL database that lives as long as its C++ object. Two addresses are
 * kept: m_cluster, used to create and drop the database, and m_address, the same but for the
 * database name, used for the work in it. A run normally fills it with copyFrom, then times
 * statements through psqlMs, which starts a new psql each time.
 */
#include "bench/ServerDatabase.h"

#include "bench/BenchSupport.h"
#include "db/Connection.h"
#include "db/DatabaseTransfer.h"
#include "db/DbError.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <atomic>
#include <exception>

namespace kovra::bench {

std::optional<QString> takeServerOption(QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--server"));
    if (at < 0)
        return std::nullopt;
    if (at + 1 >= arguments.size())
        throw std::runtime_error("--server needs the connection string of a database on the cluster");
    const QString connection = arguments.at(at + 1);
    // Removes option and value together: "bench --server X 5" becomes "bench 5".
    arguments.remove(at, 2);
    return connection;
}

ServerDatabase::ServerDatabase(const QString& clusterConnection)
    : m_cluster(db::ServerAddress::parse(clusterConnection))
    , m_address(m_cluster)
{
    // Shared by all objects of the process, so two databases alive together differ: process 4711
    // makes kovra_bench_4711_0, then kovra_bench_4711_1.
    static std::atomic<int> made{0};
    // A name of our own making (identifiers cannot be bound): the process and a counter.
    m_address.database =
        QStringLiteral("kovra_bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(made++);
    db::Connection cluster(m_cluster);
    cluster.exec(QStringLiteral("CREATE DATABASE %1").arg(m_address.database));
}

ServerDatabase::~ServerDatabase()
{
    try {
        // PostgreSQL won't drop the database a session is connected to, hence the cluster's
        // address. Errors are only printed, because an exception leaving a destructor would end
        // the program.
        db::Connection cluster(m_cluster);
        // A plain drop ends the server's own autovacuum workers there, which FORCE may not (it would
        // need the right to signal them); FORCE is for connections of ours left behind.
        try {
            cluster.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_address.database));
        } catch (const db::DbError&) {
            cluster.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_address.database));
        }
    } catch (const std::exception& error) {
        QTextStream(stderr) << "cannot drop " << m_address.database << ": " << error.what() << '\n';
    }
}

double ServerDatabase::copyFrom(const QString& filePath)
{
    db::Connection source(filePath);
    db::Connection target(m_address);
    // Both connections are already open, so connecting is not part of the time.
    return secondsOf([&] { db::transfer::copyAll(source, target); });
}

QStringList ServerDatabase::psqlCommand() const
{
    // Debian keeps the server's own programs out of the PATH.
    QString program = QStandardPaths::findExecutable(QStringLiteral("psql"),
                                                     {QStringLiteral("/usr/lib/postgresql/15/bin")});
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("psql"));
    if (program.isEmpty())
        throw std::runtime_error("psql not found: install package postgresql-client-15 for the comparison");
    // Without the user's psqlrc, headings and notices of success, only rows reach standard output,
    // as timedShell's count of two lines requires. ON_ERROR_STOP turns a failed statement into a
    // failing exit code.
    return {program,
            QStringLiteral("--no-psqlrc"),
            QStringLiteral("--quiet"),
            QStringLiteral("--no-align"),
            QStringLiteral("--tuples-only"),
            QStringLiteral("--set=ON_ERROR_STOP=1"),
            QStringLiteral("--host=") + m_address.host,
            QStringLiteral("--port=%1").arg(m_address.port),
            QStringLiteral("--username=") + m_address.user,
            QStringLiteral("--dbname=") + m_address.database};
}

double ServerDatabase::psqlMs(const QString& statements, const QString& setup, const QString& rowsFile) const
{
    const QStringList command = psqlCommand();
    // clock_timestamp() moves on even inside a transaction, where now() would stand still. Three
    // decimals of a millisecond keep the microseconds.
    return bench::timedShell(
        QStringLiteral("psql"), command.first(), command.mid(1),
        {QStringLiteral("SELECT round(extract(epoch FROM clock_timestamp()) * 1000, 3);\n"),
         QStringLiteral("\\o "), QStringLiteral("\\o\n")},
        statements, setup, rowsFile);
}

} // namespace kovra::bench
