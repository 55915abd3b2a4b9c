/*
 * Writes one surgery record into the worksheet form and, for a single record, saves the result as
 * a workbook of its own. fillOpeSheet() first sets the fixed cells from an address table, then
 * hands each of the two sections to fillFreeItems(), which places label and value side by side.
 * writeOpeWorkbook() wraps this between opening the template and saving, and works on the sheet at
 * index 0 throughout. Values arrive already worded for display; only the operation time and the
 * check items are turned into text here.
 */
#include "libs/ope_sheet/OpeSheet.h"

#include "spreadsheet/CellRef.h"
#include "spreadsheet/Sheet.h"
#include "spreadsheet/Workbook.h"

#include <utility>
#include <vector>

namespace kovra::ope_sheet {

namespace {

using spreadsheet::CellRef;

constexpr int kOperationSection = 0;
constexpr int kInfectionSection = 1;

// Where a section's nine free items go: labels in one column, values in the next, from a first row on.
struct FreeItemPlace {
    int labelColumn;
    int firstRow;
};
// Rows and columns count from 1, and the entries stand in section order. Nine items fill A26 to
// B34 and H21 to I29, just below the last fixed cells B25 and I19; a longer fixed block would be
// overwritten.
constexpr FreeItemPlace kFreeItemPlaces[] = {{1, 26}, {8, 21}}; // A26…, H21…

QString checkText(bool ticked)
{
    return ticked ? QStringLiteral("チェックあり") : QStringLiteral("チェックなし");
}

// The nine values of a section in form order: lists, checks, texts.
std::array<QString, 9> freeItemTexts(const FreeItemSheetValues& values)
{
    // The order must match the headings, since label and value are paired by index alone.
    // checks[1], for example, lands at 3 + 1 = 4, the fifth row of the section.
    std::array<QString, 9> texts;
    for (int item = 0; item < 3; ++item) {
        texts[item] = values.lists[item];
        texts[3 + item] = checkText(values.checks[item]);
        texts[6 + item] = values.texts[item];
    }
    return texts;
}

void fillFreeItems(spreadsheet::Sheet& sheet, const FreeItemSheetValues& values,
                   const std::array<FreeItemHeadings::Heading, 9>& headings, const FreeItemPlace& place)
{
    const std::array<QString, 9> texts = freeItemTexts(values);
    for (int item = 0; item < 9; ++item) {
        const FreeItemHeadings::Heading& heading = headings[item];
        const int row = place.firstRow + item;
        // A switched-off item still takes its row, so the items after it keep their places.
        sheet.setText(CellRef(row, place.labelColumn), heading.inUse ? heading.label : QString());
        sheet.setText(CellRef(row, place.labelColumn + 1), heading.inUse ? texts[item] : QString());
    }
}

} // namespace

void fillOpeSheet(spreadsheet::Sheet& sheet, const OpeSheetValues& values, const FreeItemHeadings& headings)
{
    QString hours;
    QString minutes;
    // 135 minutes become "2" and "15", and 45 become "0" and "45". Without a time both texts stay
    // empty, which tells a missing time from one of zero minutes.
    if (values.operationMinutes) {
        hours = QString::number(*values.operationMinutes / 60);
        minutes = QString::number(*values.operationMinutes % 60);
    }
    const std::vector<std::pair<const char*, QString>> cells{
        {"D1", values.opeNo},
        {"G1", values.janisId},
        {"J1", values.orvenId},
        {"L1", values.opeId},
        {"B3", values.prefCd},
        {"B4", values.patientName},
        {"B5", values.birthDate},
        {"D5", values.age},
        {"F5", values.sexName},
        {"B6", values.wardName},
        {"B8", values.opeDate},
        {"D8", values.hospitalizationDate},
        {"F8", values.dischargeDate},
        {"B9", values.surgeonName},
        {"B10", values.opeCd},
        {"B11", values.opeName},
        {"B12", values.opeDefinition},
        {"B14", values.woundReportCd},
        {"B15", values.woundDefinition},
        {"B18", values.asaReportCd},
        {"B19", values.asaName},
        {"B20", hours},
        {"D20", minutes},
        {"B21", values.emergencyName},
        {"B22", values.endoscopeName},
        {"B23", values.robotName},
        {"B24", values.implantName},
        {"B25", values.stomaName},
        {"I3", values.ssiDate},
        {"I4", values.siteCd},
        {"K4", values.siteClassification},
        {"I5", values.siteName},
        {"I6", values.specimenCd},
        {"I7", values.specimenName},
        {"I8", values.specimenDefinition},
        {"I11", values.pathogenNames[0]},
        {"I12", values.pathogenNames[1]},
        {"I13", values.pathogenNames[2]},
        {"I14", values.pathogenNames[3]},
        {"I16", values.subcutaneousName},
        {"I17", values.anastomoticName},
        {"I18", values.residualName},
        {"I19", values.cause},
    };
    for (const auto& [address, text] : cells)
        sheet.setText(CellRef::fromA1(QString::fromLatin1(address)), text);
    // One section constant picks both the headings and the place, so the two arrays have to keep
    // the same order.
    fillFreeItems(sheet, values.opeFree, headings.items[kOperationSection],
                  kFreeItemPlaces[kOperationSection]);
    fillFreeItems(sheet, values.ssiFree, headings.items[kInfectionSection],
                  kFreeItemPlaces[kInfectionSection]);
}

void writeOpeWorkbook(const QString& templatePath, const OpeSheetValues& values,
                      const FreeItemHeadings& headings, const QString& target)
{
    spreadsheet::Workbook workbook(templatePath);
    workbook.renameSheet(0, values.opeNo);
    fillOpeSheet(workbook.sheet(0), values, headings);
    workbook.activateSheet(0);
    // The target path is first used here, so an exception in an earlier step leaves an existing
    // file as it was.
    workbook.save(target);
}

} // namespace kovra::ope_sheet
