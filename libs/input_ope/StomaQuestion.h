#pragma once

#include <QString>
#include <optional>

namespace kovra::db {
class Connection;
}

// Whether the stoma question of the surgery record screen applies to a procedure.
namespace kovra::input_ope {

// COLOSTOMY_FLG of the procedure when it is open for entry (M_OPE.ENT_FLG true); nothing otherwise.
std::optional<bool> stomaFlagOfEntryProcedure(db::Connection& data, const QString& opeCd);

// The stoma question applies unless the procedure is open for entry and makes no stoma
// (M_OPE.ENT_FLG true and COLOSTOMY_FLG false); an empty or unknown procedure leaves it open.
bool stomaQuestionApplies(db::Connection& data, const QString& opeCd);

} // namespace kovra::input_ope
