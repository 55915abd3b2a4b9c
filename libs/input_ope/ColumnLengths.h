#pragma once

// The lengths of the T_OPE text columns that the surgery record screen's entries fill: an entry
// takes no more than its column holds.
namespace kovra::input_ope {

inline constexpr int kPrefCdLength = 10;    // PREF_CD
inline constexpr int kCauseLength = 50;     // CAUSE
inline constexpr int kFreeTextLength = 255; // UNIQUE_131 to UNIQUE_133, UNIQUE_231 to UNIQUE_233

} // namespace kovra::input_ope
