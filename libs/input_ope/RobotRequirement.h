#pragma once

#include <QDate>

namespace kovra::input_ope {

// Robot assistance must be stated for operations from this day on.
inline const QDate kRobotRequiredFrom = QDate(2026, 1, 1);
bool robotRequired(const QDate& operationDate);

} // namespace kovra::input_ope
