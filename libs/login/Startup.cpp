/*
 * Gathers what start-up must know about the two databases into one StartupState, and derives the
 * version label and the upgrade decision from it. readStartup begins with the workstation
 * database, because its settings tell where the data database is. Version differences that cannot
 * be upgraded are thrown as errors, while an older data file is returned for upgradeOffered to
 * find.
 */
#include "libs/login/Startup.h"

#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "db/DataLocation.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "db/ServerAddress.h"
#include "db/Settings.h"

#include <QFileInfo>
#include <QVersionNumber>

namespace kovra::login {

namespace {

// A data database written by a later release may hold what this program does not know; it is
// left untouched rather than offered for a "downgrade".
void refuseNewerData(const StartupState& state)
{
    // Versions are compared number by number, not as text: 4.0.10 is newer than 4.0.9, though it
    // sorts before it as a string. An empty text parses to a null version, which is not newer than
    // 4.0.1 and passes.
    const QVersionNumber data = QVersionNumber::fromString(state.dataVersion);
    if (data > QVersionNumber::fromString(state.workstationVersion))
        throw db::DbError(
            QStringLiteral("データベースのバージョン（%1）がこのプログラムのバージョン（%2）より新しいため、"
                           "使用できません。\n新しいバージョンのKOVRAを使用してください。\n%3")
                .arg(state.dataVersion, state.workstationVersion, state.dataPath));
}

// Upgrades rebuild a data file from the template; the versions before this one never ran on a
// server, so a server's data database of another version is refused, never rebuilt.
void refuseOlderServerData(const StartupState& state)
{
    // A null version is less than 4.0.1, so a server database without a version row is refused
    // here too.
    const QVersionNumber data = QVersionNumber::fromString(state.dataVersion);
    if (data < QVersionNumber::fromString(state.workstationVersion))
        throw db::DbError(
            QStringLiteral("サーバーのデータベースのバージョン（%1）がこのプログラムのバージョン（%2）と"
                           "異なります。\nサーバーのデータベースはこのプログラムでは更新できません。\n%3")
                .arg(state.dataVersion, state.workstationVersion, state.dataPath));
}

} // namespace

StartupState readStartup(const db::ProgramFolder& folder)
{
    StartupState state;
    {
        // The inner block ends the workstation connection before the data database is opened.
        db::Connection workstation(folder.workstationDatabase());
        // Checked before a setting is read or written, so a file of another kind is not changed.
        db::schema::requireKind(workstation, db::schema::DatabaseKind::Workstation);
        state.dataFolder = folder.expand(db::requirePcSetting(workstation, db::pc_key::kDbFileFolder));
        state.connectionString = db::data_location::connectionString(workstation, folder);
        state.dataFileName = db::requirePcSetting(workstation, db::pc_key::kDbFileName);
        state.workstationVersion = db::requirePcSetting(workstation, db::pc_key::kSysVersion);
        if (state.workstationVersion == kRetiredVersion) {
            workstation.write(
                [&] { db::setPcSetting(workstation, db::pc_key::kSysVersion, kCurrentVersion); });
            // The comparisons below must see the new version: a data file still at 4.0.0 now
            // differs from 4.0.1 and leads to the upgrade offer.
            state.workstationVersion = kCurrentVersion;
        }
    }
    const bool server = db::ServerAddress::isServer(state.connectionString);
    // No separator is added, so the folder must end in one: "D:\data\" and "a.db" give
    // "D:\data\a.db".
    state.dataPath = server ? db::ServerAddress::parse(state.connectionString).displayName()
                            : state.dataFolder + state.dataFileName;
    // A server counts as present without a test; opening it below is the first contact.
    state.dataPresent = server || QFileInfo(state.dataPath).isFile();
    if (state.dataPresent) {
        const std::unique_ptr<db::Connection> data = db::Connection::open(state.connectionString);
        db::schema::requireKind(*data, db::schema::DatabaseKind::Data);
        state.dataVersion = db::dataVersion(*data);
        refuseNewerData(state);
        if (server)
            refuseOlderServerData(state);
    }
    return state;
}

QString versionLabel(const StartupState& state)
{
    const QString label = QStringLiteral("Ver ") + state.workstationVersion;
    if (!state.dataPresent || state.dataVersion == state.workstationVersion)
        return label;
    return label + QStringLiteral(" (DB:") + state.dataVersion + QStringLiteral(")");
}

// An empty version gives no offer, so the login window opens. Newer data never gets this far,
// since readStartup has thrown.
bool upgradeOffered(const StartupState& state)
{
    return !state.dataVersion.isEmpty() && state.dataVersion != state.workstationVersion;
}

} // namespace kovra::login
