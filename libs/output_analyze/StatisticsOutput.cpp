#include "libs/output_analyze/StatisticsOutput.h"

#include "db/ProgramFolder.h"
#include "libs/output_analyze/StatisticsWorkbook.h"

namespace kovra::output_analyze {

QString missingBenchmarkNote(BenchmarkKind kind)
{
    return QStringLiteral("指標マスタ（%1）にデータがありません。指標マスタを登録してから実行してください。")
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
