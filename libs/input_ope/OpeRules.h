#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace kovra::db {
class Connection;
}

// Small rules of the surgery record screen that do not belong to validation or saving.
namespace kovra::input_ope {

// Robot assistance must be stated for operations from this day on.
inline const QDate kRobotRequiredFrom = QDate(2026, 1, 1);
bool robotRequired(const QDate& operationDate);

// COLOSTOMY_FLG of the procedure when it is open for entry (M_OPE.ENT_FLG true); nothing otherwise.
std::optional<bool> stomaFlagOfEntryProcedure(db::Connection& data, const QString& opeCd);

// The stoma question applies unless the procedure is open for entry and makes no stoma
// (M_OPE.ENT_FLG true and COLOSTOMY_FLG false); an empty or unknown procedure leaves it open.
bool stomaQuestionApplies(db::Connection& data, const QString& opeCd);

} // namespace kovra::input_ope
