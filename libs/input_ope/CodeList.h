#pragma once

#include "libs/input_ope/CodeEntry.h"

#include <QString>
#include <vector>

namespace kovra::input_ope {

// The entries of one drop-down list of the surgery record screen.
struct CodeList {
    std::vector<CodeEntry> entries; // entries[0] is the empty entry

    // Position of the entry whose code is `code`; -1 when the list has no such code.
    int indexOfCode(const QString& code) const;
};

} // namespace kovra::input_ope
