#pragma once

#include <iterator>

namespace kovra::demo {

// How the demo draws the minutes and the infection of an operation. The record writer draws with
// them, and the invented benchmark rows are derived from them, so that the statistics of demo data
// compare the demo with its own making.

// Minutes: the procedure's typical minutes × e^(kMinutesSpread × a standard normal draw), longer when
// endoscopic or robot-assisted.
inline constexpr double kMinutesSpread = 0.3;
inline constexpr double kEndoscopicMinutes = 1.15;
inline constexpr double kRobotMinutes = 1.3;
// An operation longer than the typical minutes × this adds one to its risk.
inline constexpr double kLongOperation = 1.3;

// Infection: the procedure's overall rate × the factor of the operation's risk (wound and ASA points,
// plus one when long; at most 3), × kEndoscopicRisk when endoscopic.
inline constexpr double kRiskFactors[] = {0.7, 1.5, 2.5, 3.5};
inline constexpr int kHighestRisk = int(std::size(kRiskFactors)) - 1;
inline constexpr double kEndoscopicRisk = 0.8;

} // namespace kovra::demo
