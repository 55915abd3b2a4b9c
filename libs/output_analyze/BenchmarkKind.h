#pragma once

#include <QString>
#include <optional>

namespace kovra::output_analyze {

// INDEX_KIND of M_INDEX and of the work tables.
enum class BenchmarkKind : int { Orven = 0, Nhsn = 1, Janis = 2 };

// "ORVEN", "NHSN" or "JANIS", as the screen offers them and the template names carry them.
QString benchmarkName(BenchmarkKind kind);
// The kind of that name; nothing for another text.
std::optional<BenchmarkKind> benchmarkNamed(const QString& name);

} // namespace kovra::output_analyze
