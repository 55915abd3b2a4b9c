/*
 * Turns a screen id from the menu into a call of that screen module's main function, handing the
 * parameters on unchanged. This is the point where the menu's ids meet the modules, so the menu
 * needs only the function's address and no knowledge of the modules behind it.
 */
#include "app/WorkScreens.h"

#include "libs/backup/BackupScreen.h"
#include "libs/create_report/CreateReportScreen.h"
#include "libs/data_import/DataImportScreen.h"
#include "libs/input_ope/InputOpeScreen.h"
#include "libs/janis_master/JanisMasterScreen.h"
#include "libs/list_maintenance/ListMaintenanceScreen.h"
#include "libs/orven_master/OrvenMasterScreen.h"
#include "libs/output_analyze/OutputAnalyzeScreen.h"
#include "libs/patient_master/PatientMasterScreen.h"
#include "libs/search_ope/SearchOpeScreen.h"
#include "libs/system_setting/SystemSettingScreen.h"
#include "libs/user_master/UserMasterScreen.h"
#include "libs/ward_master/WardMasterScreen.h"

namespace kovra::app {

void openWorkScreen(common::ScreenId id, const common::ScreenParams& params)
{
    using common::ScreenId;
    // There is no default branch, so a compiler that checks switches over enumerations can point
    // out a ScreenId without a case. A new screen needs its case here before the menu may pass its
    // id.
    switch (id) {
    case ScreenId::InputOpe:
        input_ope::main(params);
        return;
    case ScreenId::SearchOpe:
        search_ope::main(params);
        return;
    case ScreenId::OutputAnalyze:
        output_analyze::main(params);
        return;
    case ScreenId::CreateReport:
        create_report::main(params);
        return;
    case ScreenId::UserMaster:
        user_master::main(params);
        return;
    case ScreenId::PatientMaster:
        patient_master::main(params);
        return;
    case ScreenId::WardMaster:
        ward_master::main(params);
        return;
    case ScreenId::DataImport:
        data_import::main(params);
        return;
    case ScreenId::Backup:
        backup::main(params);
        return;
    case ScreenId::SystemSetting:
        system_setting::main(params);
        return;
    case ScreenId::OrvenMaster:
        orven_master::main(params);
        return;
    case ScreenId::JanisMaster:
        janis_master::main(params);
        return;
    case ScreenId::ListMaintenance:
        list_maintenance::main(params);
        return;
    }
    // Each case returns, so only an id outside the cases could get here. Q_UNREACHABLE promises
    // the compiler that this does not happen; reaching it is undefined behaviour, not a quiet
    // return.
    Q_UNREACHABLE();
}

} // namespace kovra::app
