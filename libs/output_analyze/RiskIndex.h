#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace kovra::output_analyze {

// What a procedure's base row ("99") of one benchmark kind says about the risk index.
struct ProcedureBase {
    // OPE_TIME, the T-time in whole minutes; none: the operation time adds no point.
    std::optional<int> tTime;
    // ENDOSCOPE_FLG: the endoscope changes the risk index of this procedure.
    bool endoscopeMatters = false;
    // ENDOSCOPE_INDEX: when set, the endoscope matters only where the points add up to 0.
    QString endoscopeIndex;
};

// The look-ups of one run, read once instead of per operation.
struct RiskTables {
    QHash<QString, int> woundPoints; // Q_M_WOUND: CODE → POINT
    QHash<QString, int> asaPoints;   // Q_M_ASA: CODE → POINT
    // The first base row of each procedure (OPE_CD) for the run's benchmark kind.
    QHash<QString, ProcedureBase> bases;
};

// One operation as the statistics read it.
struct OperationFacts {
    QString opeCd;
    std::optional<int> opeTime; // whole minutes; none when not entered
    QString woundContamination;
    QString asa;
    QString endoscope; // "1" endoscopic, any other code not, empty when not entered
};

// A whole number, or none when it can't be determined (stored as "-").
using RiskIndex = std::optional<int>;

// The risk index of one operation against the benchmark kind whose base rows `tables` holds.
RiskIndex sub_RIC_Keisan(const OperationFacts& operation, const RiskTables& tables);

// R_INDEX as the work table stores it: "-1", "0", … or "-".
QString riskIndexText(RiskIndex index);

} // namespace kovra::output_analyze
