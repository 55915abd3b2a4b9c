#pragma once

#include <QString>

namespace kovra::search_ope {

// A ward as the bulk ward change offers it.
struct WardChoice {
    QString code;
    QString name;
};

} // namespace kovra::search_ope
