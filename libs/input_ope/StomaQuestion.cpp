/*
 * Reads a procedure's stoma flag and turns it into a decision, with a default for procedures that
 * yield none.
 */
#include "libs/input_ope/StomaQuestion.h"

#include "db/Connection.h"

namespace kovra::input_ope {

std::optional<bool> stomaFlagOfEntryProcedure(db::Connection& data, const QString& opeCd)
{
    const QVariant flag = data.scalar(
        QStringLiteral("SELECT COLOSTOMY_FLG FROM M_OPE WHERE OPE_CD = ? AND ENT_FLG <> 0"), {opeCd});
    if (!flag.isValid())
        return std::nullopt;
    return flag.toBool();
}

bool stomaQuestionApplies(db::Connection& data, const QString& opeCd)
{
    // Only a flag read as false switches the question off.
    return stomaFlagOfEntryProcedure(data, opeCd).value_or(true);
}

} // namespace kovra::input_ope
