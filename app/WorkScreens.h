#pragma once

#include "libs/common/ScreenCatalog.h"
#include "libs/common/ScreenParams.h"

namespace kovra::app {

// The one registry of work screens: opens the screen of `id` with the parameters the menu hands
// it. A screen whose module is not built yet shows its frame with the return step.
void openWorkScreen(common::ScreenId id, const common::ScreenParams& params);

} // namespace kovra::app
