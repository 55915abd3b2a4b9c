#pragma once

#include "libs/common/ScreenParams.h"

#include <QString>
#include <functional>

namespace kovra::main_menu {

// Opens a work screen with the screen parameters handed by the menu.
using ScreenOpener = std::function<void(const common::ScreenParams&)>;

// The `main` of the module behind a menu button; empty while the module only has its frame.
ScreenOpener workScreen(const QString& module);

} // namespace kovra::main_menu
