#pragma once

#include "libs/login/LoggedIn.h"

#include <optional>

namespace kovra::db {
class ProgramFolder;
}
namespace kovra::common {
class InstanceGuard;
}

namespace kovra::login {

// The start-up steps up to the waiting login window: instance guard, administrator password on
// the first start, workstation and data database, version label, upgrade offer. A successful login
// later calls `onLoggedIn`.
// Returns the exit status when the program must end before the login window waits for input
// (−1 for a second copy); nothing when the login window is shown and waiting.
std::optional<int> start(const db::ProgramFolder& folder, common::InstanceGuard& guard,
                         LoggedInHandler onLoggedIn);

} // namespace kovra::login
