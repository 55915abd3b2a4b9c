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

} // namespace kovra::output_analyze
