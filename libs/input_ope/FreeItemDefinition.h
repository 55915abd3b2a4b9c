#pragma once

#include <QString>

namespace kovra::input_ope {

// A free item as the hospital defined it in its M_CODE definition row. An item without a definition
// row is in use, unlabelled and not required.
struct FreeItemDefinition {
    QString code; // "111" … "233"
    QString label;
    bool inUse = true;
    bool required = false; // POINT 1; never for check items
};

} // namespace kovra::input_ope
