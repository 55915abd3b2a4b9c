/*
 * Fills T_OPE with invented operations. Construction reads the code lists, adds the master rows
 * the records refer to and notes which operations are stored already. run() then goes through the
 * calendar in order, draws one operation per record and passes its values to one of two prepared
 * inserts, with or without an infection. Values are matched to columns by position alone, so the
 * helpers that take a row must be called in column order. The draws of a run share one generator,
 * so an added or moved draw changes the records after it.
 */
#include "demo/RecordWriter.h"

#include "base/Failure.h"
#include "db/CodeKinds.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/OpeColumns.h"
#include "db/Settings.h"
#include "demo/DemoBenchmark.h"
#include "demo/DemoHospital.h"
#include "demo/Identifiers.h"
#include "demo/OperationDraw.h"
#include "demo/Statements.h"
#include "demo/Wards.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace kovra::demo {

namespace {

const QVariant kChecked = db::ope_columns::kChecked;
const QVariant kUnchecked = db::ope_columns::kUnchecked;

// The columns a record row writes in stored order: all but the record number, which the database
// assigns.
std::vector<db::OpeColumn> writtenColumns()
{
    // The insert's column list and its constants are both built from this list, so their positions
    // agree.
    std::vector<db::OpeColumn> columns;
    for (const db::OpeColumn& column : db::ope_columns::all()) {
        if (column.name != QStringLiteral("OPE_NO"))
            columns.push_back(column);
    }
    return columns;
}

// The infection section: a record without an infection holds them empty (SSI 0, dates null).
const QStringList kInfectionColumns = {
    QStringLiteral("SSI"),
    QStringLiteral("SSI_DATE"),
    QStringLiteral("DEPTH"),
    QStringLiteral("SPECIMEN"),
    QStringLiteral("VIRUS_1"),
    QStringLiteral("VIRUS_2"),
    QStringLiteral("VIRUS_3"),
    QStringLiteral("VIRUS_4"),
    QStringLiteral("CAUSE"),
    QStringLiteral("CAUSE_SUBCUTANEOUS_ABSCESS"),
    QStringLiteral("CAUSE_ANASTOMOTIC_LEAKAGE"),
    QStringLiteral("CAUSE_RESIDUAL_ABSCESS"),
};

// Keys of patient, operation day and procedure, so that no two records repeat all three.
quint64 operationKey(int patient, qint64 day, int procedure)
{
    // Patient from bit 32, day in bits 16 to 31, procedure below: patient 1, day 2, procedure 3
    // gives 0x100020003. Keys stay distinct while days and procedure indexes are below 65536.
    return (quint64(patient) << 32) | (quint64(day & 0xFFFF) << 16) | quint64(procedure);
}

// Robot assistance is recorded for operations from this day on, as the entry screen asks for it.
const QDate kRobotFrom(2026, 1, 1);

} // namespace

// The day table starts kAdmissionDays before the first operation day because patients are admitted
// before their operation. It ends today, so dates are capped at today or left empty before they
// are looked up in it.
RecordWriter::RecordWriter(db::Connection& data, const Options& options, int patientCount)
    : m_data(data)
    , m_options(options)
    , m_random(options.seed)
    , m_calendar(options.today)
    , m_days(m_calendar.first.addDays(-kAdmissionDays), options.today)
{
    using db::CodeKind;
    m_wound = requireCodes(data, CodeKind::WoundClass);
    m_asa = requireCodes(data, CodeKind::Asa);
    m_specimens = readCodes(data, CodeKind::Specimen);
    m_sites = Sites::of(requireCodes(data, CodeKind::InfectionSite));
    m_emergency = YesNo::of(requireCodes(data, CodeKind::Emergency));
    m_endoscope = YesNo::of(requireCodes(data, CodeKind::Endoscope));
    m_robot = YesNo::of(requireCodes(data, CodeKind::Robot));
    m_implant = YesNo::of(requireCodes(data, CodeKind::Implant));
    m_stoma = YesNo::of(requireCodes(data, CodeKind::Stoma));
    m_subcutaneous = YesNo::of(readCodes(data, CodeKind::SubcutaneousAbscess));
    m_leakage = YesNo::of(readCodes(data, CodeKind::AnastomoticLeakage));
    m_residual = YesNo::of(readCodes(data, CodeKind::ResidualAbscess));

    // Wound and ASA classes in display order, mildest first.
    m_woundClean = leading({0.93, 0.05, 0.015, 0.005}, m_wound.size());
    m_woundOther = leading({0.02, 0.86, 0.08, 0.04}, m_wound.size());
    // Weights go by position in the code list. Emergencies give the mildest class no weight, but
    // run() uses them only for procedures that are not clean.
    m_woundEmergency = leading({0.0, 0.55, 0.25, 0.20}, m_wound.size());
    m_asaUsual = leading({0.22, 0.55, 0.20, 0.025, 0.005}, m_asa.size());
    m_asaElderly = leading({0.05, 0.45, 0.42, 0.07, 0.01}, m_asa.size());
    m_asaEmergency = leading({0.10, 0.40, 0.35, 0.12, 0.03}, m_asa.size());
    std::vector<double> specimenWeights;
    // Later specimens get smaller weights: codes 0, 1, 2, 3 in that order give 0, 1/2, 1/3, 1/4.
    // Code 0 has no weight because addInfection() writes it when there was no culture.
    for (const Code& specimen : m_specimens)
        specimenWeights.push_back(
            specimen.code.toString() == QStringLiteral("0") ? 0.0 : 1.0 / double(specimenWeights.size() + 1));
    m_specimenWeights = Weighted(specimenWeights);

    m_procedures = readProcedures(data, m_sites);
    std::vector<double> shares;
    // The operation counts serve as shares: COLO with 45775 comes up about five times as often as
    // THOR with 9208.
    for (const Procedure& procedure : m_procedures)
        shares.push_back(procedure.figures.operations);
    m_procedureWeights = Weighted(shares);
    if (m_procedureWeights.empty())
        throw Failure(QStringLiteral("入力対象の手術手技（M_OPE）がありません。"));

    addWards(data);
    m_wardsByDepartment.resize(size_t(kDepartmentCount));
    for (const Ward& ward : kWards) {
        const QVariant code = text(ward.code);
        // A department of zero or more owns the ward. Negative values mark wards shared by all
        // departments, and one that is neither intensive nor high care becomes the emergency ward.
        if (ward.department >= 0)
            m_wardsByDepartment[size_t(ward.department)].push_back(code);
        else
            (ward.department == kIntensiveCare ? m_intensiveCare
             : ward.department == kHighCare    ? m_highCare
                                               : m_emergencyWard) = code;
    }
    m_staff = addStaff(data);
    m_patients = addPatients(data, patientCount);
    m_pathogens = addPathogens(data);
    m_freeSlots = setUpFreeItems(data);
    m_benchmarkRows = addInventedBenchmarks(data, m_procedures, m_options.today.startOfDay());

    m_janisId = db::hospitalSetting(data, db::system_key::kJanisCd);
    m_orvenId = db::hospitalSetting(data, db::system_key::kOrvenCd);
    // Must follow readProcedures(), since the keys of stored operations hold positions in
    // m_procedures.
    loadStoredRecords();

    QStringList columns;
    for (const db::OpeColumn& column : writtenColumns())
        columns << column.name;
    // Two statements, because the infection section is constant only for records without an
    // infection; run() chooses one per record.
    m_withInfection = std::make_unique<RecordStatement>(data, columns, constants(true));
    m_withoutInfection = std::make_unique<RecordStatement>(data, columns, constants(false));
}

// Columns that hold one value on every row: what a save from the entry screen clears, the free items
// not in use and, without an infection, the whole infection section.
QStringList RecordWriter::constants(bool infection) const
{
    QStringList literals;
    for (const db::OpeColumn& column : writtenColumns()) {
        const QString& name = column.name;
        const QString empty = db::ope_columns::emptyLiteral(column);
        // Left empty for a column that is bound per row. The rules for free items must agree with
        // addFreeItems(), whose value is ignored wherever a literal stands here.
        QString literal;
        if (name == QStringLiteral("IMPORT_TIME") || name == QStringLiteral("IMPORT_NO") ||
            name == QStringLiteral("OTHER_TEXT"))
            literal = empty;
        else if (!infection && kInfectionColumns.contains(name))
            literal = name == QStringLiteral("SSI") ? QStringLiteral("0") : empty;
        else
            for (const FreeSlot& slot : m_freeSlots)
                if (name == slot.code.column() && (!slot.inUse || (slot.isInfection() && !infection)))
                    literal = empty;
        literals << literal;
    }
    return literals;
}

// Record IDs continue from the largest stored serial of each month; operations already stored are not
// repeated for the same patient, day and procedure.
void RecordWriter::loadStoredRecords()
{
    QSqlQuery serials =
        m_data.exec(QStringLiteral("SELECT OPE_ID_YY, OPE_ID_MM, MAX(OPE_ID_SERIAL) FROM T_OPE "
                                   "GROUP BY OPE_ID_YY, OPE_ID_MM"));
    // Year and month joined form the key that addRecordId() looks up as yearMonth. With 41 as the
    // largest stored serial of a month, the next record gets 42.
    while (serials.next())
        m_serials.insert(serials.value(0).toString() + serials.value(1).toString(), serials.value(2).toInt());

    QHash<QString, int> procedureIndex;
    for (size_t i = 0; i < m_procedures.size(); ++i)
        procedureIndex.insert(m_procedures[i].code.toString(), int(i));
    const int codeLength = lengthSetting(m_data, db::system_key::kPrefCdLen);
    // New operations start at the first calendar day, so earlier ones cannot collide with them.
    QSqlQuery stored =
        m_data.exec(QStringLiteral("SELECT PREF_CD, OPE_DATE, OPE_CD FROM T_OPE WHERE OPE_DATE >= ?"),
                    {m_days[m_calendar.first].date});
    while (stored.next()) {
        const QString patientCode = stored.value(0).toString();
        bool ok = false;
        const int patient = patientCode.toInt(&ok) - 1;
        const auto procedure = procedureIndex.constFind(stored.value(2).toString());
        const QDate day = db::dialect::toDate(stored.value(1));
        // Accepts only IDs of the form addPatients() gives out: with five digits, "00042" is
        // patient index 41, while "42" or an ID with letters is passed over.
        if (ok && patientCode.size() == codeLength && patient >= 0 &&
            procedure != procedureIndex.constEnd() && day.isValid())
            m_storedOperations.insert(operationKey(patient, m_calendar.first.daysTo(day), *procedure));
    }
}

int RecordWriter::pickPatient(const Procedure& procedure, const QDate& day, int procedureIndex,
                              double progress)
{
    // An empty pool is not used: without young women a caesarean falls back to all women, and
    // without those to all patients.
    const std::vector<int>* pool = &m_patients.all;
    if (procedure.caesarean && !m_patients.youngWomen.empty())
        pool = &m_patients.youngWomen;
    else if (procedure.sex == Procedure::Sex::Female && !m_patients.women.empty())
        pool = &m_patients.women;
    else if (procedure.sex == Procedure::Sex::Male && !m_patients.men.empty())
        pool = &m_patients.men;
    const qint64 dayIndex = m_calendar.first.daysTo(day);
    int patient = drawPatient(*pool, progress);
    // A few more draws keep one patient from having the same operation twice on one day.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Stored operations count as well as those drawn for this day. The limit of twenty checks
        // ends the search in a small pool; the draw after the last check is returned as it is.
        const quint64 key = operationKey(patient, dayIndex, procedureIndex);
        if (!m_dayOperations.contains(key) && !m_storedOperations.contains(key)) {
            m_dayOperations.insert(key);
            break;
        }
        patient = drawPatient(*pool, progress);
    }
    return patient;
}

// Patient IDs follow the order in which patients came to the hospital, and a patient's operations lie
// close together: most operations are on patients who came recently, some on patients of any earlier
// time. (Recent IDs lying close together also keeps the writing of a million records fast.)
int RecordWriter::drawPatient(const std::vector<int>& pool, double progress)
{
    const int size = int(pool.size());
    // Halfway through a run a pool of 1800 has 900 known patients, and the recent ones are the
    // last 100 of them. Four draws in five take positions 800 to 899, the others any from 0 to
    // 899. At least 20 patients, or the whole of a smaller pool, are known from the start.
    const int known = std::clamp(int(std::ceil(progress * size)), std::min(size, 20), size);
    const int recent = std::min(known, std::max(20, size / 18));
    return pool[size_t(m_random.chance(0.8) ? known - 1 - m_random.below(recent) : m_random.below(known))];
}

QVariant RecordWriter::pickWard(const Procedure& procedure, bool emergency)
{
    // Each chance applies to what the ones before left over. With an intensive care share of 0.2,
    // emergencies go 25 percent to the emergency ward, 15 to intensive care, 2.4 to high care and
    // the rest to the department's own wards.
    if (emergency && m_random.chance(0.25))
        return m_emergencyWard;
    if (m_random.chance(kDepartments[procedure.department].intensiveCare))
        return m_intensiveCare;
    if (m_random.chance(0.04))
        return m_highCare;
    return m_random.pick(m_wardsByDepartment[size_t(procedure.department)]);
}

// A day some days after `from`, but not after today.
QDate RecordWriter::pickDay(const Weighted& offsets, const QDate& from)
{
    return std::min(from.addDays(offsets.pick(m_random)), m_options.today);
}

// A moment of the working day.
QVariant RecordWriter::timeOfDay(const QDate& day)
{
    // Seconds since midnight, from 30600 (8:30) to 70200 (19:30), both included.
    const int seconds = m_random.between(8 * 3600 + 30 * 60, 19 * 3600 + 30 * 60);
    return db::dialect::dateTimeValue(QDateTime(day, QTime(0, 0).addSecs(seconds), Qt::UTC));
}

// The record ID follows the day the record was first saved, as the entry screen draws it.
void RecordWriter::addRecordId(RecordStatement& row, const QDate& saved)
{
    const DayValue& day = m_days[saved];
    // A month without stored records starts from 0, so its first serial is 1. Serial 42 is written
    // as 00042 after year and month; one of more than five digits keeps them all.
    const int serial = ++m_serials[day.yearMonth];
    row.add(day.year);
    row.add(day.month);
    row.add(serial);
    row.add(day.yearMonth + QString::number(serial).rightJustified(5, QLatin1Char('0')));
}

// The infection section: site, specimen, pathogens and causes of an infection found on `day`, all
// empty without one.
void RecordWriter::addInfection(RecordStatement& row, const Procedure& procedure, const QDate& day)
{
    // Both paths add twelve values, one for each infection column, so that what follows lands in
    // the right place.
    row.add(day.isValid() ? 1 : 0);
    if (!day.isValid()) {
        row.add(kNull);
        for (int n = 0; n < 10; ++n)
            row.add(kEmpty);
        return;
    }
    // The site list may have fewer groups than the depths drawn; a deeper one then falls into the
    // last group.
    const size_t group = std::min(size_t(m_depthGroups.pick(m_random)), m_sites.groups.size() - 1);
    const CodeList& sites = m_sites.groups[group];
    const bool organSpace = m_sites.isOrganSpace(group);
    // The organ/space weights were built over that group's own list, so their positions fit no
    // other. Elsewhere the first site takes 90 percent and a share of the rest: 95 percent when
    // there are two.
    const size_t site = organSpace ? size_t(procedure.organSpaceSites.pick(m_random))
                                   : (m_random.chance(0.9) ? 0 : size_t(m_random.below(int(sites.size()))));
    const bool cultured = !m_specimenWeights.empty() && m_random.chance(0.75);
    row.add(m_days[day].date);
    row.add(sites[site].code);
    row.add(cultured ? m_specimens[size_t(m_specimenWeights.pick(m_random))].code
            : findCode(m_specimens, QStringLiteral("0")) ? QVariant(QStringLiteral("0"))
                                                         : kEmpty);
    // Pathogens of a culture, distinct and filled from the first.
    std::vector<int> found;
    // Position 0 means one pathogen. Repeats are dropped and drawing stops after twenty tries, so
    // fewer than wanted may be found; unfilled columns stay empty.
    const int wanted = cultured ? 1 + m_pathogenCount.pick(m_random) : 0;
    const Weighted& flora = procedure.figures.clean ? m_pathogens.afterClean : m_pathogens.afterOther;
    for (int attempt = 0; int(found.size()) < wanted && attempt < 20; ++attempt) {
        const int pathogen = flora.pick(m_random);
        if (std::find(found.begin(), found.end(), pathogen) == found.end())
            found.push_back(pathogen);
    }
    for (size_t n = 0; n < 4; ++n)
        row.add(n < found.size() ? m_pathogens.codes[size_t(found[n])] : kEmpty);
    row.add(m_random.chance(0.1) ? QVariant(text(kCauseTexts[m_random.below(int(std::size(kCauseTexts)))]))
                                 : kEmpty);
    row.add(m_subcutaneous(m_random.chance(organSpace ? 0.05 : 0.3)));
    // Leakage needs an organ/space infection and a department marked `bowel`; a residual abscess
    // needs only the first.
    row.add(m_leakage(organSpace && kDepartments[procedure.department].bowel && m_random.chance(0.35)));
    row.add(m_residual(organSpace && m_random.chance(0.25)));
}

void RecordWriter::addFreeItems(RecordStatement& row, bool infection)
{
    for (const FreeSlot& slot : m_freeSlots) {
        // Slots not in use still add a value, which keeps the columns in step.
        const bool used = slot.inUse && (!slot.isInfection() || infection);
        // Lists and required items are filled whenever they have values to pick from, other items
        // three times in ten.
        if (slot.isCheck())
            row.add(used && m_random.chance(0.2) ? kChecked : kUnchecked);
        else if (!used || slot.values.empty() || (!slot.isList() && !slot.required && !m_random.chance(0.3)))
            row.add(kEmpty);
        else
            row.add(m_random.pick(slot.values));
    }
}

Summary RecordWriter::run(int records)
{
    Summary summary;
    summary.records = records;
    summary.patients = int(m_patients.all.size());
    summary.staff = m_staff.count;
    summary.wards = int(std::size(kWards));
    summary.benchmarkRows = m_benchmarkRows;

    // A position in these lists is a number of days: 0.85 of emergencies are admitted on the day
    // of operation and 0.15 the day before.
    const Weighted admissionPlanned({0.10, 0.50, 0.15, 0.08, 0.05, 0.04, 0.04, 0.04});
    const Weighted admissionEmergency({0.85, 0.15});
    const Weighted saveDelay({0.40, 0.30, 0.15, 0.05, 0.04, 0.03, 0.02, 0.01});
    const Weighted reportDelay({0.60, 0.25, 0.15});

    size_t dayIndex = 0;
    for (int i = 0; i < records; ++i) {
        // Operations fill the days in order, each day by its share.
        const double target = (i + 0.5) * m_calendar.cumulative.back() / records;
        while (m_calendar.cumulative[dayIndex] < target) {
            ++dayIndex;
            // Keys include the day, so those of past days can no longer match and would only take
            // up memory.
            m_dayOperations.clear();
        }
        const QDate day = m_calendar.first.addDays(qint64(dayIndex));

        const int procedureIndex = m_procedureWeights.pick(m_random);
        const Procedure& procedure = m_procedures[size_t(procedureIndex)];
        const ProcedureFigures& figures = procedure.figures;
        const int patient = pickPatient(procedure, day, procedureIndex, (i + 0.5) / records);
        // On quiet days the 0.9 replaces the procedure's own emergency share.
        const bool emergency = m_random.chance(Calendar::isQuiet(day) ? 0.9 : figures.emergency);
        const bool robot = day >= kRobotFrom && m_random.chance(figures.robot);
        // A robot-assisted operation counts as endoscopic too, which also brings in the endoscopic
        // factors for time and risk below.
        const bool endoscope = robot || m_random.chance(figures.endoscope);
        const bool implant = procedure.implantRequired || m_random.chance(figures.implant);
        const bool stoma = procedure.stoma && m_random.chance(0.2);
        // Leap days are ignored, so 75 is reached some 19 days early; the age only selects the ASA
        // weights.
        const int age = m_patients.birthDates[size_t(patient)].daysTo(day) / 365;

        const int wound = (emergency && !figures.clean ? m_woundEmergency
                           : figures.clean             ? m_woundClean
                                                       : m_woundOther)
                              .pick(m_random);
        const int asa = (emergency ? m_asaEmergency : age >= 75 ? m_asaElderly : m_asaUsual).pick(m_random);
        // The exponential of a normal draw is above zero and has a median of 1, so the typical
        // minutes remain the middle value before the endoscope and robot factors.
        const double minutes = figures.minutes * std::exp(kMinutesSpread * m_random.normal()) *
                               (endoscope ? kEndoscopicMinutes : 1.0) * (robot ? kRobotMinutes : 1.0);
        const int opeTime = std::clamp(int(std::lround(minutes)), 10, 900);

        // Infection by the procedure's national rate, raised or lowered by the risk factors.
        const int risk = std::min(kHighestRisk, m_wound[size_t(wound)].point + m_asa[size_t(asa)].point +
                                                    (opeTime > figures.minutes * kLongOperation ? 1 : 0));
        const double infectionChance =
            figures.ssiRatePct / 100.0 * kRiskFactors[risk] * (endoscope ? kEndoscopicRisk : 1.0);
        QDate infectionDay;
        // Days 3 to 29 after the operation, crowded towards the start by the power: a draw of 0.5
        // gives 27 * 0.287, cut to 7, so day 10.
        if (m_random.chance(infectionChance))
            infectionDay = day.addDays(3 + int(27 * std::pow(m_random.unit(), 1.8)));
        // The record then takes the path without an infection, so the latest operations show fewer
        // infections than the rate implies.
        if (infectionDay > m_options.today)
            infectionDay = QDate(); // not found yet
        const bool infection = infectionDay.isValid();
        if (infection)
            ++summary.infections;

        const QDate admission =
            day.addDays(-(emergency ? admissionEmergency : admissionPlanned).pick(m_random));
        // Goes by the procedure's typical minutes, not the drawn ones: 200 minutes give a middle
        // stay of 16.3 days, and an infection adds 10.
        const double stay =
            std::clamp(3.0 + figures.minutes / 15.0, 4.0, 30.0) * std::exp(0.3 * m_random.normal()) +
            (infection ? 10 : 0);
        const QDate discharge = day.addDays(std::clamp(int(std::lround(stay)), 3, 40));
        const QDate firstSave = pickDay(saveDelay, day);
        // An infection is entered by a later save, which cannot precede the first. The record ID
        // follows the first save and the time stamp the last.
        const QDate lastSave =
            infection ? std::max(firstSave, pickDay(reportDelay, infectionDay)) : firstSave;

        RecordStatement& row = infection ? *m_withInfection : *m_withoutInfection;
        row.start();
        // One add() per column from here on, in the order of writtenColumns(). A swapped pair
        // would pass the check in exec(), which compares only the count.
        row.add(m_patients.codes[size_t(patient)]);
        row.add(pickWard(procedure, emergency));
        row.add(m_days[admission].date);
        row.add(m_days[day].date);
        row.add(procedure.code);
        row.add(m_random.pick(m_staff.surgeonsByDepartment[size_t(procedure.department)]));
        // Hours, minutes and total: 135 is stored as 2, 15 and 135.
        row.add(opeTime / 60);
        row.add(opeTime % 60);
        row.add(opeTime);
        row.add(m_wound[size_t(wound)].code);
        row.add(m_asa[size_t(asa)].code);
        row.add(m_emergency(emergency));
        row.add(m_endoscope(endoscope));
        row.add(m_implant(implant));
        // Empty, not "no", where the procedure has no stoma question.
        row.add(procedure.stoma ? m_stoma(stoma) : kEmpty);
        addInfection(row, procedure, infectionDay);
        // A patient due to leave after today is still in hospital, and the day table has no entry
        // for that date.
        row.add(discharge > m_options.today ? kNull : m_days[discharge].date);
        row.add(m_janisId);
        row.add(m_orvenId);
        row.add(timeOfDay(lastSave));
        row.add(kNull);
        addRecordId(row, firstSave);
        row.add(kEmpty);
        addFreeItems(row, infection);
        row.add(kEmpty);
        // Operations before kRobotFrom leave this empty, which keeps "not asked" apart from "no".
        row.add(day >= kRobotFrom ? m_robot(robot) : kEmpty);
        row.exec();
    }
    return summary;
}

} // namespace kovra::demo
