#pragma once

#include "db/BenchmarkKinds.h"

#include <QString>
#include <optional>

namespace kovra::output_analyze {

using db::BenchmarkKind;

// "ORVEN", "NHSN" or "JANIS", as the screen offers them and the template names carry them.
QString benchmarkName(BenchmarkKind kind);
// The kind of that name; nothing for another text.
std::optional<BenchmarkKind> benchmarkNamed(const QString& name);

} // namespace kovra::output_analyze
