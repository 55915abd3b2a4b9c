#include "libs/output_analyze/StatisticsJob.h"

#include "db/Connection.h"
#include "libs/common/ScreenCatalog.h"
#include "libs/output_analyze/PeriodCheck.h"
#include "libs/output_analyze/StatisticsWorkbook.h"

#include <utility>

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

bool benchmarkLoaded(db::Connection& data, BenchmarkKind kind)
{
    return data
        .scalar(QStringLiteral("SELECT 1 FROM M_INDEX WHERE INDEX_KIND = ? LIMIT 1"), {db::indexKind(kind)})
        .isValid();
}

// Only the ORVEN master screen loads a table ("指標一括取込"); the others are loaded by the
// administrator.
QString missingBenchmarkWarning(BenchmarkKind kind)
{
    const QString loading =
        kind == BenchmarkKind::Orven
            ? QStringLiteral("メニューの「%1」の「指標一括取込」で公式の指標表を取り込んでください。")
                  .arg(common::catalogEntry(common::ScreenId::OrvenMaster).caption)
            : QStringLiteral("システム管理者に公式の指標表（%1）の取込を依頼してください。")
                  .arg(benchmarkName(kind));
    return QStringLiteral(
               "指標マスタ（%1）にデータがありません。このまま出力すると、統計表には手術手技ごとの行が"
               "出力されません。\n")
               .arg(benchmarkName(kind)) +
           loading;
}

StatisticsJob::StatisticsJob(const db::ProgramFolder& folder, StatisticsRequest request)
    : m_folder(folder)
    , m_request(std::move(request))
{}

QString StatisticsJob::inUseScreen() const
{
    return common::catalogEntry(common::ScreenId::OutputAnalyze).frame.band;
}

std::optional<common::JobOutcome> StatisticsJob::refusal(common::JobContext&)
{
    StatisticsConditions& conditions = m_request.conditions;
    const PeriodCheck period = check_input(conditions.fromText, conditions.toText);
    if (!period.passed())
        return common::JobOutcome::refused(period.refusal, period.refusalTitle);
    conditions.from = period.from;
    conditions.to = period.to;
    return std::nullopt;
}

common::JobOutcome StatisticsJob::work(common::JobContext& context, const QString&)
{
    if (!context.progress(0, 1))
        return common::JobOutcome::cancelled();
    const StatisticsConditions& conditions = m_request.conditions;
    m_counted = runStatistics(context.data, conditions);
    writeStatisticsWorkbook(
        context.data, conditions,
        m_folder.file(QStringLiteral("files/") + templateFileName(conditions.kind, conditions.mode)),
        m_request.target, context.now);

    common::JobOutcome outcome;
    outcome.count = m_counted.operations;
    outcome.file = m_request.target;
    if (!benchmarkLoaded(context.data, conditions.kind))
        outcome.warnings << missingBenchmarkNote(conditions.kind);
    return outcome;
}

} // namespace kovra::output_analyze
