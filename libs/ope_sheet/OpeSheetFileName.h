#pragma once

#include <QString>

namespace kovra::ope_sheet {

// The name the save dialog offers for a record's worksheet: "手術情報_" + patient ID + "_" +
// operation date without its "/" + "_" + procedure code + ".xlsx"
// (手術情報_00012345_20250410_COLO.xlsx), the patient ID made safe (spreadsheet::sheet_names::safe:
// "A/B" gives 手術情報_A_B_…).
QString defaultFileName(const QString& prefCd, const QString& opeDate, const QString& opeCd);

} // namespace kovra::ope_sheet
