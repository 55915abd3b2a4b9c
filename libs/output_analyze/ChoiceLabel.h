#pragma once

#include <QString>

namespace kovra::output_analyze {

// The longest choice a condition label shows whole.
inline constexpr int kChoiceLabelLength = 500;

// What a condition label shows of its choice (entries joined by ","): the whole choice up to
// kChoiceLabelLength characters, else its first kChoiceLabelLength characters followed by "……".
// The condition itself is always the whole choice.
QString choiceLabel(const QString& choice);

} // namespace kovra::output_analyze
