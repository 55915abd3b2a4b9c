#pragma once

namespace kovra::create_report {

// The submission layout: V301 carries the robot assistance column, V300 does not.
enum class ReportLayout { V301 = 0, V300 = 1 };

} // namespace kovra::create_report
