#pragma once

namespace kovra::master {

// What a master's dialog opens for: a new row (mode 1) or the selected row (mode 2).
enum class DialogMode { Add = 1, Change = 2 };

} // namespace kovra::master
