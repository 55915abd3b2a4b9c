/*
 * Finds the function that opens a work screen by its module name, in a table built once on the
 * first call.
 */
#include "libs/main_menu/WorkScreens.h"

#include "libs/input_ope/InputOpeScreen.h"
#include "libs/patient_master/PatientMaster.h"
#include "libs/search_ope/SearchOpeScreen.h"
#include "libs/user_master/UserMaster.h"
#include "libs/ward_master/WardMaster.h"

#include <QHash>

namespace kovra::main_menu {

ScreenOpener workScreen(const QString& module)
{
    static const QHash<QString, ScreenOpener> modules{
        {QStringLiteral("input_ope"), &input_ope::main},
        {QStringLiteral("search_ope"), &search_ope::main},
        {QStringLiteral("user_master"), &user_master::main},
        {QStringLiteral("patient_master"), &patient_master::main},
        {QStringLiteral("ward_master"), &ward_master::main},
    };
    // An unknown name gives an empty opener; calling that throws std::bad_function_call, so
    // callers must test it first.
    return modules.value(module);
}

} // namespace kovra::main_menu
