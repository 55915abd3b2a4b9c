#include "libs/output_analyze/StatisticsOutput.h"

#include "base/ProgramFolder.h"
#include "libs/output_analyze/StatisticsWorkbook.h"

namespace kovra::output_analyze {

// A warning, not a refusal: the run counts the period's operations into the work table all the same,
// and the workbook shows the conditions it was run with; only the lines, one per benchmark row, are
// missing. It names where the figures come from, since the program ships none.
QString missingBenchmarkNote(BenchmarkKind kind)
{
    return QStringLiteral("指標マスタ（%1）にデータがありません。このプログラムは指標値を同梱していません。"
                          "病院で公式の指標表を取り込んでください（「指標一括取込」または kovra-admin "
                          "load-benchmark）。")
        .arg(benchmarkName(kind));
}

StatisticsOutput outputStatistics(db::Connection& data, const db::ProgramFolder& folder,
                                  const StatisticsConditions& conditions, const QString& target,
                                  const QDateTime& runTime)
{
    StatisticsOutput output;
    output.outcome = runStatistics(data, conditions);
    writeStatisticsWorkbook(
        data, conditions,
        folder.file(QStringLiteral("files/") + templateFileName(conditions.kind, conditions.mode)), target,
        runTime);
    if (output.outcome.benchmarkRows == 0)
        output.note = missingBenchmarkNote(conditions.kind);
    return output;
}

} // namespace kovra::output_analyze
