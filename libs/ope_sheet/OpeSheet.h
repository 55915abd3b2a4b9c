#pragma once

#include "libs/ope_sheet/OpeSheetValues.h"

#include <QString>

namespace kovra::spreadsheet {
class Sheet;
}

namespace kovra::ope_sheet {

// The template of the single-record worksheet in the program folder's files/; its first sheet
// ("Sheet1") is the printable surgery and infection form.
inline const QString kTemplateFileName = QStringLiteral("SSI.xlsx");

// Writes one record into the cells of the form on `sheet` (the template's first sheet, or a copy of
// it): every value as text, so that IDs and codes keep their leading zeros; the operation time as
// hours and remaining minutes; check items as "チェックあり" or "チェックなし"; the free items'
// labels beside their values. A switched-off free item leaves both its label and its value cell
// empty, whatever the template holds there. Free item cells are written last. The sheet's name is
// the caller's: the form names it after the record number (values.opeNo).
void fillOpeSheet(spreadsheet::Sheet& sheet, const OpeSheetValues& values, const FreeItemHeadings& headings);

// The single-record workbook: the template at `templatePath` with its first sheet named after the
// record number and filled, saved as `target` (replaced only once the new file is complete).
// Throws spreadsheet::Error when the template can't be opened or the workbook can't be saved;
// nothing is written then.
void writeOpeWorkbook(const QString& templatePath, const OpeSheetValues& values,
                      const FreeItemHeadings& headings, const QString& target);

} // namespace kovra::ope_sheet
