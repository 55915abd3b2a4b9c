#pragma once

#include <QString>

namespace kovra::common {

// A ward as the condition pickers and the bulk ward change offer it.
struct WardChoice {
    QString code;
    QString name;
};

} // namespace kovra::common
