#pragma once

#include "libs/master/ListQuery.h"
#include "libs/master/MasterStore.h"
#include "libs/orven_master/OrvenRules.h"

#include <optional>

namespace kovra::db {
class Connection;
}

namespace kovra::orven_master {

// The list: Q_M_ORVEN in its own order, one base row per procedure.
master::ListQuery orvenList();

// The Q_M_ORVEN row of the procedure, read by position: the code, the T-time, the rates for −1 to 3,
// null as the empty text.
std::optional<OrvenForm> readOrven(db::Connection& data, const QString& code);

// Sets the T-time and the five rates of the procedure's ORVEN base row, an empty entry as null, and
// commits; no other column changes. Refused when the row is gone.
master::Refusal updateOrven(db::Connection& data, const OrvenForm& form);

} // namespace kovra::orven_master
