#pragma once

#include "demo/Weighted.h"

#include <QVariant>
#include <vector>

namespace kovra::db {
class Connection;
}

namespace kovra::demo {

// The demo pathogens and how often each is found after clean and after other operations.
struct Pathogens {
    std::vector<QVariant> codes;
    Weighted afterClean;
    Weighted afterOther;
};

// Adds the demo pathogens that are missing.
Pathogens addPathogens(db::Connection& data);

} // namespace kovra::demo
