/*
 * Copies the data database of a server into a file through the transfer module, reporting progress
 * on standard error and the row counts on standard output.
 */
#include "app/admin/Subcommands.h"
#include "app/admin/TransferReport.h"
#include "db/Connection.h"
#include "db/DatabaseTransfer.h"
#include "db/ServerAddress.h"

#include <QFileInfo>
#include <QTextStream>

namespace kovra::admin {

// migrate-to-file CONNECTION FILE: copies a server's data database into a new data database file.
int migrateToFile(const Invocation& invocation)
{
    // Exactly one server then one non-server is accepted, so swapped arguments stop here before
    // either database is touched.
    if (invocation.arguments.size() != 2 || !db::ServerAddress::isServer(invocation.arguments.at(0)) ||
        db::ServerAddress::isServer(invocation.arguments.at(1)))
        return kBadArguments;
    db::Connection source(db::ServerAddress::parse(invocation.arguments.at(0)));
    // A relative name is taken from the current directory.
    const QString file = QFileInfo(invocation.arguments.at(1)).absoluteFilePath();
    const QList<db::transfer::TableCount> counts =
        db::transfer::copyIntoNewFile(source, file, tableStarted(invocation));
    invocation.out << "移行先: " << file << "\n";
    printCounts(invocation, counts);
    return kSuccess;
}

} // namespace kovra::admin
