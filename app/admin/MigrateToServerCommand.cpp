#include "app/admin/Subcommands.h"
#include "app/admin/TransferReport.h"
#include "db/Connection.h"
#include "db/DatabaseTransfer.h"
#include "db/ServerAddress.h"

#include <QTextStream>

namespace kovra::admin {

// migrate-to-server FILE CONNECTION: copies a data database file into an empty database on a server,
// in one transaction, and prints each table's rows. The workstation is not switched: data-database does that.
int migrateToServer(const Invocation& invocation)
{
    if (invocation.arguments.size() != 2 || db::ServerAddress::isServer(invocation.arguments.at(0)) ||
        !db::ServerAddress::isServer(invocation.arguments.at(1)))
        return kBadArguments;
    db::Connection source(invocation.arguments.at(0));
    db::Connection target(db::ServerAddress::parse(invocation.arguments.at(1)));
    const QList<db::transfer::TableCount> counts =
        db::transfer::copyAll(source, target, tableStarted(invocation));
    invocation.out << "移行先: " << target.displayName() << "\n";
    printCounts(invocation, counts);
    return kSuccess;
}

} // namespace kovra::admin
