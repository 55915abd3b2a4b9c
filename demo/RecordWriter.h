#pragma once

#include "demo/Calendar.h"
#include "demo/Codes.h"
#include "demo/DayValues.h"
#include "demo/DemoData.h"
#include "demo/FreeSlots.h"
#include "demo/Pathogens.h"
#include "demo/Patients.h"
#include "demo/Procedures.h"
#include "demo/Random.h"
#include "demo/RecordStatement.h"
#include "demo/Sites.h"
#include "demo/Staff.h"
#include "demo/Weighted.h"
#include "demo/YesNo.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace kovra::db {
class Connection;
}

namespace kovra::demo {

// Writes the demo surgery records: draws each operation, its patient, infection and free items, and
// adds the demo masters it needs and the invented benchmark rows derived from its draws.
class RecordWriter {
public:
    RecordWriter(db::Connection& data, const Options& options, int patientCount);
    Summary run(int records);

private:
    void loadStoredRecords();
    int pickPatient(const Procedure& procedure, const QDate& day, int procedureIndex, double progress);
    int drawPatient(const std::vector<int>& pool, double progress);
    QVariant pickWard(const Procedure& procedure, bool emergency);
    QDate pickDay(const Weighted& offsets, const QDate& from);
    QVariant timeOfDay(const QDate& day);
    void addRecordId(RecordStatement& row, const QDate& saved);
    void addInfection(RecordStatement& row, const Procedure& procedure, const QDate& day);
    void addFreeItems(RecordStatement& row, bool infection);
    QStringList constants(bool infection) const;

    db::Connection& m_data;
    Options m_options;
    Random m_random;
    Calendar m_calendar;
    DayValues m_days;

    std::vector<Procedure> m_procedures;
    Weighted m_procedureWeights;
    Staff m_staff;
    Patients m_patients;
    Pathogens m_pathogens;
    std::vector<FreeSlot> m_freeSlots;
    int m_benchmarkRows = 0;
    std::vector<std::vector<QVariant>> m_wardsByDepartment;
    QVariant m_intensiveCare, m_highCare, m_emergencyWard;

    CodeList m_wound, m_asa, m_specimens;
    Weighted m_woundClean, m_woundOther, m_woundEmergency, m_asaUsual, m_asaElderly, m_asaEmergency;
    Weighted m_specimenWeights;
    // Superficial, deep and organ/space infections; one to four pathogens in a culture.
    const Weighted m_depthGroups{{0.55, 0.20, 0.25}};
    const Weighted m_pathogenCount{{0.55, 0.28, 0.12, 0.05}};
    Sites m_sites;
    YesNo m_emergency, m_endoscope, m_robot, m_implant, m_stoma, m_subcutaneous, m_leakage, m_residual;
    QVariant m_janisId, m_orvenId;
    QHash<QString, int> m_serials;    // largest serial per year and month of the record ID
    QSet<quint64> m_storedOperations; // of records stored before this run
    QSet<quint64> m_dayOperations;    // of the day being written
    std::unique_ptr<RecordStatement> m_withInfection;
    std::unique_ptr<RecordStatement> m_withoutInfection;
};

} // namespace kovra::demo
