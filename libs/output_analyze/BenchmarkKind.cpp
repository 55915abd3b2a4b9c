/*
 * Translates benchmark kinds to names and back; the way back compares with the way there, so each
 * name is spelled once.
 */
#include "libs/output_analyze/BenchmarkKind.h"

namespace kovra::output_analyze {

QString benchmarkName(BenchmarkKind kind)
{
    switch (kind) {
    case BenchmarkKind::Orven:
        return QStringLiteral("ORVEN");
    case BenchmarkKind::Nhsn:
        return QStringLiteral("NHSN");
    case BenchmarkKind::Janis:
        return QStringLiteral("JANIS");
    }
    return {};
}

std::optional<BenchmarkKind> benchmarkNamed(const QString& name)
{
    for (BenchmarkKind kind : db::kBenchmarkKinds) {
        // The match is exact: "orven" finds nothing.
        if (benchmarkName(kind) == name)
            return kind;
    }
    return std::nullopt;
}

} // namespace kovra::output_analyze
