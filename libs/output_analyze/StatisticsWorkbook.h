#pragma once

#include "libs/output_analyze/StatisticsConditions.h"

#include <QDateTime>
#include <QString>

namespace kovra::db {
class Connection;
}

namespace kovra::output_analyze {

// The template of a benchmark and counting mode: "toukei_ORVEN.xlsx", "toukei_ORVEN_d.xlsx", …
QString templateFileName(BenchmarkKind kind, CountingMode mode);
// The file name offered for the workbook: "toukei_ORVEN_" + run time "yyyyMMddHHmm" + ".xlsx".
QString defaultFileName(BenchmarkKind kind, const QDateTime& runTime);

// Writes the lines of T_OPE_ANALYZE_WK2 of the run's kind into a copy of `templatePath` and saves
// it as `target` (a temporary file renamed into place): the sheet named by the run date, the period
// label, the body from row 4 in the order of the mode, shaded "計" and "総合" lines, borders and row
// heights, the SIR interval columns right of the layout, and under the table the benchmark's source
// and the run's narrowing conditions (surgeons, wards, procedures, or "指定なし"). Throws spreadsheet::Error
// when the template can't be opened or the workbook can't be saved; nothing is left under `target` then.
void writeStatisticsWorkbook(db::Connection& data, const StatisticsConditions& conditions,
                             const QString& templatePath, const QString& target, const QDateTime& runTime);

} // namespace kovra::output_analyze
