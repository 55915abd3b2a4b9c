#pragma once

#include "libs/system_setting/SystemSettings.h"

#include <QString>
#include <optional>

namespace kovra::system_setting {

// The checks of "更新" in their order; the message of the first that fails, nothing when all pass.
// Item names are required whether or not the item is in use; the IDs are checked by length only.
std::optional<QString> check_input_system_setting(const SystemSettings& settings);

} // namespace kovra::system_setting
