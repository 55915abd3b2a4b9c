#pragma once

#include "libs/output_analyze/BenchmarkKind.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace kovra::output_analyze {

// Index mode ("ｲﾝﾃﾞｯｸｽ別") counts all operations of a procedure together, surgeon mode
// ("ｲﾝﾃﾞｯｸｽ別+医師別") each surgeon's apart.
enum class CountingMode { ByIndex, BySurgeon };

// What one statistics run counts.
struct StatisticsConditions {
    QDate from;
    QDate to;
    QString fromText; // the period as entered: the work tables and the workbook show it so
    QString toText;
    BenchmarkKind kind = BenchmarkKind::Orven;
    CountingMode mode = CountingMode::ByIndex;
    QStringList surgeons;   // names; none: every surgeon
    QStringList wards;      // names; none: every ward
    QStringList procedures; // codes, also selecting the operations totalled under them; none: every one
};

} // namespace kovra::output_analyze
