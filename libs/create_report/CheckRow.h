#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace kovra::create_report {

// The values of one stored record that the report checks read, with the master lookups already made.
// Text columns hold an empty string when nothing was chosen; the run reads a NULL as empty too, so
// "present" means "not empty" throughout. Dates are text in the form yyyy/MM/dd, which orders them.
struct CheckRow {
    QString patientId;
    QString operationDate;
    QString procedureCode;
    QString admissionDate;
    QString dischargeDate;
    QString wardCode;
    QString surgeonId;
    QString operationTime;
    QString woundClass;
    QString asa;
    QString emergency;
    QString endoscope;
    QString implant;
    QString colostomy;
    QString infectionDate;
    QString infectionSite;
    QString specimen;
    QString pathogens[4];
    QString cause;
    QString causeSubcutaneousAbscess;
    QString causeAnastomoticLeakage;
    QString causeResidualAbscess;
    // Free item values by item code ("111" for UNIQUE_111).
    QHash<QString, QString> freeItems;

    // Looked up from the masters; std::nullopt when the code has no row (or is not a code of its list).
    std::optional<QString> wardName;
    std::optional<QString> procedureName;
    std::optional<bool> procedureNeedsColostomy;
    std::optional<QString> surgeonName;
    std::optional<QString> woundClassName;
    std::optional<QString> asaName;
    std::optional<QString> emergencyName;
    std::optional<QString> endoscopeName;
    std::optional<QString> implantName;
    std::optional<QString> colostomyName;
    std::optional<QString> infectionSiteName;
    std::optional<QString> specimenName;
    std::optional<QString> patientName;
    std::optional<QString> birthDate;
    std::optional<QString> sex; // "F" or "M"
    std::optional<QString> robotAssistanceName;

    // Records of the whole table (not only the period) sharing patient, operation date and procedure
    // with this one, itself included. Counted by the run so that the checks stay free of queries.
    int sameOperationCount = 1;
};

} // namespace kovra::create_report
