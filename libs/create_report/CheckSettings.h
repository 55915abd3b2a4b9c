#pragma once

#include <QList>
#include <QSet>
#include <QString>

namespace kovra::create_report {

// A free item definition in use, as the hospital defined it.
struct FreeItemRequirement {
    QString code; // "111" … "233"
    QString name;
    bool required = false; // POINT 1
};

// Settings and code lists the checks compare against; the run reads them once for all records.
struct CheckSettings {
    QString patientIdLength;              // PREF_CD_LEN as stored
    QString surgeonIdLength;              // USER_CD_LEN as stored
    QList<FreeItemRequirement> freeItems; // in display order
    QSet<QString> pathogenCodes;
    QSet<QString> subcutaneousAbscessCauses;
    QSet<QString> anastomoticLeakageCauses;
    QSet<QString> residualAbscessCauses;
};

} // namespace kovra::create_report
