#pragma once

#include <QString>
#include <array>
#include <optional>

namespace kovra::ope_sheet {

// The nine free items of one section (operation or infection) of a record, as the form shows them.
struct FreeItemSheetValues {
    std::array<QString, 3> lists; // names of the chosen entries, empty for none
    std::array<bool, 3> checks{};
    std::array<QString, 3> texts;
};

// Everything the single-record worksheet shows of one surgery record, already as the form shows it:
// names rather than codes, dates as "yyyy/MM/dd" (empty for none). Nothing here is read from the
// database while filling, so the record screen (its form as it stands) and the list outputs (stored
// records through the views) fill the same form from their own sources.
struct OpeSheetValues {
    // Header row.
    QString opeNo;   // D1; also the sheet's name
    QString janisId; // G1
    QString orvenId; // J1
    QString opeId;   // L1

    // Patient.
    QString prefCd; // B3, leading zeros kept
    QString patientName;
    QString birthDate;
    QString age; // "NN歳"
    QString sexName;
    QString wardName;

    // Operation.
    QString opeDate;
    QString hospitalizationDate;
    QString dischargeDate;
    QString surgeonName;
    QString opeCd;
    QString opeName;       // OPE_NAME
    QString opeDefinition; // OPE_DEF
    QString woundReportCd; // the wound class as the form shows it
    QString woundDefinition;
    QString asaReportCd; // the ASA class as the form shows it
    QString asaName;
    // Nothing without an operation time; split into hours and minutes on the sheet.
    std::optional<qint64> operationMinutes;
    QString emergencyName;
    QString endoscopeName;
    QString robotName;
    QString implantName;
    QString stomaName;
    FreeItemSheetValues opeFree;

    // Infection; all empty (checks unticked) for a record without infection.
    QString ssiDate;
    QString siteCd;
    QString siteClassification; // BUNRUI_NAME
    QString siteName;
    QString specimenCd;
    QString specimenName;
    QString specimenDefinition;
    std::array<QString, 4> pathogenNames;
    QString subcutaneousName;
    QString anastomoticName;
    QString residualName;
    QString cause; // "その他" as typed
    FreeItemSheetValues ssiFree;
};

// The hospital's eighteen free item definitions as far as the sheet needs them. Sections: 0
// operation, 1 infection; items in form order: lists 1 to 3, checks 1 to 3, texts 1 to 3.
struct FreeItemHeadings {
    struct Heading {
        QString label;
        bool inUse = true; // a switched-off item leaves its label and value cells empty
    };
    std::array<std::array<Heading, 9>, 2> items;
};

} // namespace kovra::ope_sheet
