#pragma once

#include "libs/input_ope/FreeItemValues.h"

#include <QString>
#include <array>

namespace kovra::input_ope {

// What the surgery record screen holds, as plain data: the rules (validation, saving, loading)
// work on it without widgets. Texts are as typed; choices are the code behind the shown entry, empty
// for the empty entry. Dates are the field texts ("yyyy/MM/dd" when well formed).
struct OpeForm {
    // Patient part.
    QString prefCd;
    QString patientName; // shown only, filled by "選択" or by loading
    QString patientKana;
    QString birthDate; // shown "yyyy/MM/dd"; empty while the patient is not shown
    QString age;       // shown "NN歳"
    QString sexName;   // shown, e.g. "女性"
    QString hospitalizationDate;
    QString wardCd;
    QString dischargeDate;

    // Operation part.
    QString opeDate;
    QString opeTime; // minutes as typed
    QString doctorId;
    QString opeCd;
    QString woundCd;
    QString asaCd;
    QString emergencyCd;
    QString endoscopeCd;
    QString robotCd;
    QString implantCd;
    QString stomaCd;
    FreeItemValues opeFree;

    // Infection section.
    QString ssiDate;
    QString siteCd;
    QString specimenCd;
    std::array<QString, 4> pathogenCds;
    QString subcutaneousCd;
    QString anastomoticCd;
    QString residualCd;
    QString cause; // "その他"
    FreeItemValues ssiFree;
};

} // namespace kovra::input_ope
