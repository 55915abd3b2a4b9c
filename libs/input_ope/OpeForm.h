#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>
#include <vector>

// What the surgery record screen holds, as plain data: the rules (validation, saving, loading)
// work on it without widgets.
namespace kovra::input_ope {

// One entry of a drop-down list: the code stored in records, the text the drop-down shows and the
// descriptions shown beside it. Every list starts with the empty entry (all fields empty).
struct CodeEntry {
    QString code;
    QString shown;
    QString name;        // OPE_NAME, CODE_NAME or the site's CODE_NAME, shown in a box beside the choice
    QString description; // OPE_DEF, CODE_DEF or the site's BUNRUI_NAME, shown in a second box
};

struct CodeList {
    std::vector<CodeEntry> entries; // entries[0] is the empty entry

    // Position of the entry whose code is `code`; -1 when the list has no such code.
    int indexOfCode(const QString& code) const;
};

// Every list of the screen, read once when it opens.
struct CodeLists {
    CodeList wards;                       // M_WARD, shown by name
    CodeList doctors;                     // M_USER with JOB "医師", shown by name
    CodeList procedures;                  // M_OPE, shown by code; name OPE_NAME, description OPE_DEF
    CodeList woundClasses;                // kind 8, shown by REPORT_CD; description CODE_DEF
    CodeList asaClasses;                  // kind 1, shown by REPORT_CD; name CODE_NAME
    CodeList emergencies;                 // kind 3
    CodeList endoscopes;                  // kind 9
    CodeList robots;                      // kind 17
    CodeList implants;                    // kind 12
    CodeList stomas;                      // kind 6
    std::array<CodeList, 3> opeFreeLists; // kinds 111, 112, 113
    CodeList sites;                       // kind 5, shown by code; name CODE_NAME, description BUNRUI_NAME
    CodeList specimens;                   // kind 4, shown by code; name CODE_NAME, description CODE_DEF
    CodeList pathogens;                   // M_VIRUS, shown by name; one list for all four
    CodeList subcutaneousAbscesses;       // kind 10
    CodeList anastomoticLeakages;         // kind 11
    CodeList residualAbscesses;           // kind 2
    std::array<CodeList, 3> ssiFreeLists; // kinds 211, 212, 213
};

// A free item as the hospital defined it (M_CODE kind 100). An item without a definition row is
// in use, unlabelled and not required.
struct FreeItemDefinition {
    QString code; // "111" … "233"
    QString label;
    bool inUse = true;
    bool required = false; // POINT 1; never for check items
};

// The eighteen definitions, indexed by section (0 operation, 1 infection), kind (0 list, 1 check,
// 2 text) and item (0..2).
struct FreeItemDefinitions {
    std::array<std::array<std::array<FreeItemDefinition, 3>, 3>, 2> items;

    const FreeItemDefinition& at(int section, int kind, int item) const { return items[section][kind][item]; }
    static QString codeOf(int section, int kind, int item); // "111" for 0,0,0
};

// The nine free item values of one section.
struct FreeItemValues {
    std::array<QString, 3> lists; // codes of the list choices
    std::array<bool, 3> checks{};
    std::array<QString, 3> texts;
};

// The form's content. Texts are as typed; choices are the code behind the shown entry, empty for
// the empty entry. Dates are the field texts ("yyyy/MM/dd" when well formed).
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

// The record behind the form: OPE_NO 0 and empty IDs for a new record.
struct RecordContext {
    qint64 opeNo = 0;
    QString opeId;
    QString janisId; // new record: the settings read at opening; stored record: its own values
    QString orvenId;
};

// The operation time: decimal digits, half-width or full-width, read as whole minutes; nothing for
// anything else, an empty text or a number too large to store.
std::optional<qint64> operationMinutes(const QString& typed);

} // namespace kovra::input_ope
