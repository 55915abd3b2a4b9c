#pragma once

#include <QString>
#include <array>

namespace kovra::input_ope {

// The nine free item values of one section.
struct FreeItemValues {
    std::array<QString, 3> lists; // codes of the list choices
    std::array<bool, 3> checks{};
    std::array<QString, 3> texts;
};

} // namespace kovra::input_ope
