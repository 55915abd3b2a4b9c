#include "libs/output_analyze/RiskIndex.h"

namespace kovra::output_analyze {

namespace {

const QString kEndoscopic = QStringLiteral("1");

// The points after the endoscope rule; none when the rule needs an endoscope code that is empty.
RiskIndex applyEndoscope(int points, const ProcedureBase& base, const QString& endoscope)
{
    if (!base.endoscopeMatters)
        return points;
    if (points != 0 && !base.endoscopeIndex.isEmpty())
        return points;
    if (endoscope.isEmpty())
        return std::nullopt;
    return endoscope == kEndoscopic ? points - 1 : points;
}

} // namespace

RiskIndex sub_RIC_Keisan(const OperationFacts& operation, const RiskTables& tables)
{
    if (operation.opeCd.isEmpty() || !operation.opeTime || operation.woundContamination.isEmpty() ||
        operation.asa.isEmpty())
        return std::nullopt;
    const auto wound = tables.woundPoints.constFind(operation.woundContamination);
    if (wound == tables.woundPoints.cend())
        return std::nullopt;
    const auto asa = tables.asaPoints.constFind(operation.asa);
    if (asa == tables.asaPoints.cend())
        return std::nullopt;
    const auto base = tables.bases.constFind(operation.opeCd);
    if (base == tables.bases.cend())
        return std::nullopt;

    int points = *wound + *asa;
    // An operation exactly as long as the T-time gets no point.
    if (base->tTime && *operation.opeTime > *base->tTime)
        ++points;
    return applyEndoscope(points, *base, operation.endoscope);
}

QString riskIndexText(RiskIndex index)
{
    return index ? QString::number(*index) : QStringLiteral("-");
}

} // namespace kovra::output_analyze
