#pragma once

#include <QString>

// The benchmarks of M_INDEX by their INDEX_KIND, which M_INDEX_LOAD and the statistics work tables
// carry too. The views of the data database name the same values.
namespace kovra::db {

enum class BenchmarkKind : int { Orven = 0, Nhsn = 1, Janis = 2 };
inline constexpr BenchmarkKind kBenchmarkKinds[] = {BenchmarkKind::Orven, BenchmarkKind::Nhsn,
                                                    BenchmarkKind::Janis};

// The INDEX_KIND value that statements bind.
constexpr int indexKind(BenchmarkKind kind)
{
    return static_cast<int>(kind);
}

// INDEX_DETAIL of a procedure's base row, which holds its T-time, endoscope rule and overall rates.
// ORVEN and NHSN have no other rows; JANIS keeps its breakdown rows beside it.
inline const QString kBaseRowDetail = QStringLiteral("99");

} // namespace kovra::db
