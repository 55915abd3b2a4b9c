/*
 * Compares dates only: 2025-12-31 and invalid dates give false, 2026-01-01 true.
 */
#include "libs/input_ope/RobotRequirement.h"

namespace kovra::input_ope {

bool robotRequired(const QDate& operationDate)
{
    return operationDate.isValid() && operationDate >= kRobotRequiredFrom;
}

} // namespace kovra::input_ope
