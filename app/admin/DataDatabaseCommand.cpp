/*
 * Shows or changes which data database the workstation uses, a local file or a server. The operand
 * is first turned into a connection string, that string is checked, and only then is the location
 * written to the workstation database. A failed check throws, so the previous location stays in
 * force.
 */
#include "app/admin/Subcommands.h"
#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/DataLocation.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "db/ServerAddress.h"
#include "db/Settings.h"
#include "libs/system_setting/DataFolder.h"

#include <QFileInfo>
#include <QTextStream>
#include <optional>

namespace kovra::admin {

namespace {

void show(const Invocation& invocation, const QString& connectionString)
{
    if (db::ServerAddress::isServer(connectionString))
        invocation.out << "データベースサーバー: " << db::ServerAddress::parse(connectionString).displayName()
                       << "\n接続文字列: " << connectionString << "\n";
    else
        invocation.out << "データベースファイル: " << db::connection_string::filePath(connectionString)
                       << "\n";
}

// A file is named by its path; its name must be the one this workstation is set up with.
QString fileConnectionString(db::Connection& workstation, const QString& operand)
{
    const QFileInfo file(operand);
    const QString fileName = db::requirePcSetting(workstation, db::pc_key::kDbFileName);
    // For a file only its folder is stored later, while the name stays the one in the settings. A
    // file of another name would pass the check of its contents and then not be the one that is
    // opened.
    if (file.fileName() != fileName)
        throw db::DbError(QStringLiteral("データベースファイルの名前は %1 です: %2").arg(fileName, operand));
    if (!file.isFile())
        throw db::DbError(QStringLiteral("データベースファイルが見つかりません: %1").arg(operand));
    // The path is made absolute, so the result does not depend on the directory the command was
    // started in.
    return db::connection_string::build(file.absoluteFilePath());
}

} // namespace

// data-database [FILE|CONNECTION]: shows the data database this workstation uses, or points it at
// another after the checks of the settings screen. Every other subcommand then works on it.
int dataDatabase(const Invocation& invocation)
{
    if (invocation.arguments.size() > 1)
        return kBadArguments;
    db::Connection workstation(invocation.folder.workstationDatabase());
    db::schema::requireKind(workstation, db::schema::DatabaseKind::Workstation);
    if (invocation.arguments.isEmpty()) {
        show(invocation, db::data_location::connectionString(workstation, invocation.folder));
        return kSuccess;
    }
    const QString operand = invocation.arguments.first();
    // Holds a value exactly when the operand is a server's connection string; both choices below,
    // of the string and of the setting to write, follow from it.
    std::optional<db::ServerAddress> server;
    if (db::ServerAddress::isServer(operand))
        server = db::ServerAddress::parse(operand);
    const QString connectionString =
        server ? server->connectionString() : fileConnectionString(workstation, operand);
    // Has to stay before the writes below, since nothing here would undo them.
    system_setting::checkDataDatabase(connectionString,
                                      db::requirePcSetting(workstation, db::pc_key::kSysVersion));
    // absolutePath gives the folder without a closing slash, so one is added: for
    // "/data/kovra/x.db" the stored folder is "/data/kovra/".
    if (server)
        db::data_location::setServer(workstation, *server);
    else
        db::data_location::setFolder(
            workstation, QFileInfo(db::connection_string::filePath(connectionString)).absolutePath() + u'/');
    invocation.out << "この端末のデータベースを切り替えました。\n";
    show(invocation, connectionString);
    return kSuccess;
}

} // namespace kovra::admin
