#pragma once

#include "db/FreeItemCode.h"
#include "libs/input_ope/FreeItemDefinition.h"

#include <QString>
#include <array>

namespace kovra::db {
class Connection;
}

namespace kovra::input_ope {

// The eighteen definitions, indexed by section (0 operation, 1 infection), kind (0 list, 1 check,
// 2 text) and item (0..2).
struct FreeItemDefinitions {
    std::array<std::array<std::array<FreeItemDefinition, 3>, 3>, 2> items;

    const FreeItemDefinition& at(int section, int kind, int item) const { return items[section][kind][item]; }
    static db::FreeItemCode itemCode(int section, int kind, int item);
    static QString codeOf(int section, int kind, int item) { return itemCode(section, kind, item).text(); }
};

// The eighteen free items from their definition rows in M_CODE. An item without a row is in use,
// unlabelled and not required; check items are never required.
FreeItemDefinitions readFreeItemDefinitions(db::Connection& data);

} // namespace kovra::input_ope
