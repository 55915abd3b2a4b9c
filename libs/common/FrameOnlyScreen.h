#pragma once

#include "libs/common/Screen.h"

namespace kovra::common {

// The window frame of a work screen whose content is not built yet: title band, size, position
// and the return step.
class FrameOnlyScreen : public Screen {
    Q_OBJECT

public:
    FrameOnlyScreen(const ScreenParams& params, const ScreenFrame& frame);
};

} // namespace kovra::common
