#pragma once

#include <optional>

namespace kovra::db {
class ProgramFolder;
}
namespace kovra::common {
class InstanceGuard;
}

// The composition root: the login hands the logged-in user to the menu, the menu opens the work
// screens of the registry.
namespace kovra::app {

// The start-up steps of the login, wired to the menu. The exit status when the program must end
// before the login window waits; nothing when it waits.
std::optional<int> start(const db::ProgramFolder& folder, common::InstanceGuard& guard);

// The whole program: start-up, then the event loop until the user ends the system.
int run(const db::ProgramFolder& folder);

// What `kovra` does once its QApplication exists: the look of the program folder's installation, then
// run() in that folder.
int launch();

} // namespace kovra::app
