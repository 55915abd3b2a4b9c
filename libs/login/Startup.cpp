#include "libs/login/Startup.h"

#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/ProgramFolder.h"
#include "db/Settings.h"

#include <QFileInfo>

namespace kovra::login {

StartupState readStartup(const db::ProgramFolder& folder)
{
    StartupState state;
    {
        db::Connection workstation(folder.workstationDatabase());
        state.dataFolder = folder.expand(db::requirePcSetting(workstation, db::pc_key::kDbFileFolder));
        state.dataFileName = db::requirePcSetting(workstation, db::pc_key::kDbFileName);
        state.workstationVersion = db::requirePcSetting(workstation, db::pc_key::kSysVersion);
        if (state.workstationVersion == kRetiredVersion) {
            workstation.write(
                [&] { db::setPcSetting(workstation, db::pc_key::kSysVersion, kCurrentVersion); });
            state.workstationVersion = kCurrentVersion;
        }
    }
    state.dataPath = state.dataFolder + state.dataFileName;
    state.connectionString = db::connection_string::build(state.dataPath);
    state.dataPresent = QFileInfo(state.dataPath).isFile();
    if (state.dataPresent) {
        db::Connection data(state.dataPath);
        state.dataVersion = db::dataVersion(data);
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

bool upgradeOffered(const StartupState& state)
{
    return !state.dataVersion.isEmpty() && state.dataVersion != state.workstationVersion;
}

} // namespace kovra::login
