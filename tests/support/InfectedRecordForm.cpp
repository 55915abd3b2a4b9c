/*
 * Supplies one infected surgery record for tests: infectedRecordForm() builds the form in memory,
 * and insertRecordMasters() writes the master rows its codes point to. The two are tied only by
 * literal codes such as W01, D001 and V02, so a code changed in one has to change in the other.
 * The master rows have to be in a database before anything looks those codes up there.
 */
#include "support/InfectedRecordForm.h"

#include "support/ProgramFolderFixture.h"

using namespace Qt::StringLiterals;

namespace kovra::test {

void insertRecordMasters(db::Connection& data)
{
    insertWard(data, u"W01"_s, u"外科病棟"_s);
    insertStaff(data, {.id = u"D001"_s});
    insertPathogen(data, u"V01"_s, u"MRSA"_s, 1);
    insertPathogen(data, u"V02"_s, u"大腸菌"_s, 2);
}

input_ope::OpeForm infectedRecordForm()
{
    input_ope::OpeForm form;
    form.prefCd = u"0000000123"_s;
    form.hospitalizationDate = u"2026/04/01"_s;
    form.wardCd = u"W01"_s;
    form.dischargeDate = u"2026/04/30"_s;
    form.opeDate = u"2026/04/02"_s;
    form.opeTime = u"135"_s;
    form.doctorId = u"D001"_s;
    form.opeCd = u"COLO"_s;
    form.woundCd = u"3"_s;
    form.asaCd = u"2"_s;
    form.emergencyCd = u"0"_s;
    form.endoscopeCd = u"1"_s;
    form.robotCd = u"1"_s;
    form.implantCd = u"0"_s;
    form.stomaCd = u"1"_s;
    // The first two lists hold the same code, so only their place tells them apart.
    form.opeFree = {.lists = {u"A1"_s, u"A1"_s, u""_s},
                    .checks = {true, true, false},
                    .texts = {u"it's 50% -- \"done\""_s, u"off"_s, u""_s}};
    form.ssiDate = u"2026/04/20"_s;
    form.siteCd = u"SIP"_s;
    form.specimenCd = u"1"_s;
    // Two of four places are filled; the others are empty strings, not absent entries.
    form.pathogenCds = {u"V01"_s, u"V02"_s, u""_s, u""_s};
    form.subcutaneousCd = u"1"_s;
    form.anastomoticCd = u"0"_s;
    form.residualCd = u"0"_s;
    form.cause = u"O'Brien'; DROP TABLE T_OPE; -- 100%"_s;
    form.ssiFree = {.lists = {u"B1"_s, u""_s, u""_s},
                    .checks = {true, true, false},
                    .texts = {u"所見あり"_s, u"off"_s, u""_s}};
    return form;
}

} // namespace kovra::test
