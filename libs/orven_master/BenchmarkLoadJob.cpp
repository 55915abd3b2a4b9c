#include "libs/orven_master/BenchmarkLoadJob.h"

namespace kovra::orven_master {

BenchmarkLoadJob::BenchmarkLoadJob(IndexFileLoad load)
    : m_load(std::move(load))
{}

QString BenchmarkLoadJob::inUseScreen() const
{
    return QStringLiteral("指標一括取込");
}

std::optional<common::JobOutcome> BenchmarkLoadJob::refusal(common::JobContext&)
{
    if (indexFileLayoutMatches(m_load.file))
        return std::nullopt;
    common::JobOutcome refused = common::JobOutcome::refused(indexFileFormatRefusal());
    refused.notes << QStringLiteral("見出し行の項目数が %1 ではありません").arg(kIndexFileFields);
    return refused;
}

std::optional<QString> BenchmarkLoadJob::safetyCopyFolder(const common::JobContext& context) const
{
    return common::dataFolder(context);
}

common::JobOutcome BenchmarkLoadJob::work(common::JobContext& context, const QString&)
{
    IndexFileLoad load = m_load;
    load.loadedAt = context.now;
    common::JobOutcome outcome;
    outcome.count = loadIndexFile(context.data, load).rows;
    return outcome;
}

} // namespace kovra::orven_master
