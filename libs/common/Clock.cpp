/*
 * Keeps the one process-wide choice of clock, with the system clock as fallback.
 */
#include "libs/common/Clock.h"

namespace kovra::common {

namespace {
const SystemClock kSystemClock;
// Not owned: an installed clock must live until it is replaced or null is installed.
const Clock* installed = nullptr;
} // namespace

const Clock& Clock::current()
{
    return installed ? *installed : kSystemClock;
}

void Clock::install(const Clock* clock)
{
    installed = clock;
}

} // namespace kovra::common
