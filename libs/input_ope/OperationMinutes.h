#pragma once

#include <QString>
#include <optional>

namespace kovra::input_ope {

// The operation time: decimal digits, half-width or full-width, read as whole minutes; nothing for
// anything else, an empty text or a number too large to store.
std::optional<qint64> operationMinutes(const QString& typed);

} // namespace kovra::input_ope
