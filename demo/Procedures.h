#pragma once

#include "demo/ProcedureFigures.h"
#include "demo/Sites.h"
#include "demo/Weighted.h"

#include <QVariant>
#include <vector>

namespace kovra::db {
class Connection;
}

namespace kovra::demo {

// A procedure open for entry and what the demo draws for its operations.
struct Procedure {
    QVariant code;
    ProcedureFigures figures;
    int department = 0;
    bool stoma = false;
    enum class Sex { Any, Female, Male } sex = Sex::Any;
    bool caesarean = false;
    bool implantRequired = false;
    Weighted organSpaceSites;
};

// The procedures open for entry; refuses a database without any.
std::vector<Procedure> readProcedures(db::Connection& data, const Sites& sites);

} // namespace kovra::demo
