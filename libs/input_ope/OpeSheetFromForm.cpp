/*
 * Turns the codes of a filled-in form into the names, explanations and report codes a worksheet
 * shows. sheetValuesOf looks each code up in the lists passed in, copies typed texts and dates
 * across, and calls fillInfection for the infection part only when there is an infection date.
 * freeItemHeadingsOf works separately, flattening the free item definitions into the sheet's
 * headings. Inputs are only read, and no state is kept between calls.
 */
#include "libs/input_ope/OpeSheetFromForm.h"

#include "libs/input_ope/OperationMinutes.h"

namespace kovra::input_ope {

namespace {

// The entry of a chosen code; the empty entry for none.
const CodeEntry& entryOf(const CodeList& list, const QString& code)
{
    const int index = list.indexOfCode(code);
    // Entry 0 also stands in for a code the list lacks, so a list must hold at least one entry.
    // The reference points into the list and lasts no longer than it does.
    return list.entries.at(index < 0 ? 0 : static_cast<std::size_t>(index));
}

QString shownOf(const CodeList& list, const QString& code)
{
    return entryOf(list, code).shown;
}

ope_sheet::FreeItemSheetValues freeItemsOf(const FreeItemValues& values, const std::array<CodeList, 3>& lists)
{
    // Ticks and texts are copied whatever the definitions say; whether an item is in use travels
    // separately, in the headings.
    ope_sheet::FreeItemSheetValues sheet;
    for (std::size_t item = 0; item < 3; ++item)
        sheet.lists[item] = shownOf(lists[item], values.lists[item]);
    sheet.checks = values.checks;
    sheet.texts = values.texts;
    return sheet;
}

void fillInfection(ope_sheet::OpeSheetValues& sheet, const OpeForm& form, const CodeLists& lists)
{
    sheet.ssiDate = form.ssiDate;
    const CodeEntry& site = entryOf(lists.sites, form.siteCd);
    // The code comes from the entry found, not from the form, so a code the list lacks can't
    // appear beside the texts of entry 0.
    sheet.siteCd = site.code;
    sheet.siteClassification = site.description;
    sheet.siteName = site.name;
    const CodeEntry& specimen = entryOf(lists.specimens, form.specimenCd);
    sheet.specimenCd = specimen.code;
    sheet.specimenName = specimen.name;
    sheet.specimenDefinition = specimen.description;
    for (std::size_t i = 0; i < form.pathogenCds.size(); ++i)
        sheet.pathogenNames[i] = shownOf(lists.pathogens, form.pathogenCds[i]);
    sheet.subcutaneousName = shownOf(lists.subcutaneousAbscesses, form.subcutaneousCd);
    sheet.anastomoticName = shownOf(lists.anastomoticLeakages, form.anastomoticCd);
    sheet.residualName = shownOf(lists.residualAbscesses, form.residualCd);
    sheet.cause = form.cause;
    sheet.ssiFree = freeItemsOf(form.ssiFree, lists.ssiFreeLists);
}

} // namespace

ope_sheet::OpeSheetValues sheetValuesOf(const OpeForm& form, const RecordContext& record,
                                        const CodeLists& lists)
{
    ope_sheet::OpeSheetValues sheet;
    sheet.opeNo = QString::number(record.opeNo);
    sheet.janisId = record.janisId;
    sheet.orvenId = record.orvenId;
    sheet.opeId = record.opeId;

    sheet.prefCd = form.prefCd;
    sheet.patientName = form.patientName;
    sheet.birthDate = form.birthDate;
    sheet.age = form.age;
    sheet.sexName = form.sexName;
    sheet.wardName = shownOf(lists.wards, form.wardCd);

    sheet.opeDate = form.opeDate;
    sheet.hospitalizationDate = form.hospitalizationDate;
    sheet.dischargeDate = form.dischargeDate;
    sheet.surgeonName = shownOf(lists.doctors, form.doctorId);
    const CodeEntry& procedure = entryOf(lists.procedures, form.opeCd);
    sheet.opeCd = procedure.code;
    sheet.opeName = procedure.name;
    sheet.opeDefinition = procedure.description;
    const CodeEntry& wound = entryOf(lists.woundClasses, form.woundCd);
    // For wound and ASA classes the report code is the entry's shown text, not its stored code.
    sheet.woundReportCd = wound.shown;
    sheet.woundDefinition = wound.description;
    const CodeEntry& asa = entryOf(lists.asaClasses, form.asaCd);
    sheet.asaReportCd = asa.shown;
    sheet.asaName = asa.name;
    // "90" gives 90; "1:30" gives no value.
    sheet.operationMinutes = operationMinutes(form.opeTime);
    sheet.emergencyName = shownOf(lists.emergencies, form.emergencyCd);
    sheet.endoscopeName = shownOf(lists.endoscopes, form.endoscopeCd);
    sheet.robotName = shownOf(lists.robots, form.robotCd);
    sheet.implantName = shownOf(lists.implants, form.implantCd);
    sheet.stomaName = shownOf(lists.stomas, form.stomaCd);
    sheet.opeFree = freeItemsOf(form.opeFree, lists.opeFreeLists);

    if (!form.ssiDate.isEmpty())
        fillInfection(sheet, form, lists);
    return sheet;
}

ope_sheet::FreeItemHeadings freeItemHeadingsOf(const FreeItemDefinitions& definitions)
{
    ope_sheet::FreeItemHeadings headings;
    for (int section = 0; section < 2; ++section) {
        for (int kind = 0; kind < 3; ++kind) {
            for (int item = 0; item < 3; ++item) {
                const FreeItemDefinition& definition = definitions.at(section, kind, item);
                // Each section has nine headings, ordered by kind and then item: kind 2, item 1
                // lands at 2 * 3 + 1 = 7.
                headings.items[section][kind * 3 + item] = {definition.label, definition.inUse};
            }
        }
    }
    return headings;
}

} // namespace kovra::input_ope
