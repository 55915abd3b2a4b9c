#pragma once

namespace kovra::input_ope {

// What the surgery record screen was opened on.
enum class Mode {
    NewRecord,    // opened from the menu
    StoredRecord, // opened on a stored record ("訂正")
};

} // namespace kovra::input_ope
