#include "app/admin/Subcommands.h"
#include "base/ProgramFolder.h"
#include "db/ConnectionString.h"
#include "db/Schema.h"
#include "db/ServerAddress.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace kovra::admin {

// init: the workstation database, the upgrade template and the installed data database, each
// where it is missing; what is there stays as it is.
int init(const Invocation& invocation)
{
    if (!invocation.arguments.isEmpty())
        return kBadArguments;
    const db::ProgramFolder& folder = invocation.folder;
    QDir().mkpath(folder.file(QStringLiteral("files")));
    const auto createWhereMissing = [&invocation](const QString& path, auto&& create) {
        // An empty file is no database yet: it counts as missing.
        if (QFileInfo(path).size() > 0) {
            invocation.out << "既存: " << path << "\n";
            return;
        }
        create(path);
        invocation.out << "作成: " << path << "\n";
    };
    createWhereMissing(folder.templateDatabase(), [](const QString& path) {
        db::schema::createDataDatabase(path, db::schema::DataContent::Empty);
    });
    createWhereMissing(folder.workstationDatabase(),
                       [](const QString& path) { db::schema::createWorkstationDatabase(path); });
    // A data database on a server is made there (migrate-to-server); only a file is made here.
    if (const QString data = dataConnectionString(folder); !db::ServerAddress::isServer(data))
        createWhereMissing(db::connection_string::filePath(data), [](const QString& path) {
            db::schema::createDataDatabase(path, db::schema::DataContent::Installed);
        });
    return kSuccess;
}

} // namespace kovra::admin
