/*
 * Fits the index file functions into the steps of a job: refusal() checks the file, and work()
 * reads it again to load it.
 */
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
    return indexFileRefusal(m_load.file);
}

std::optional<QString> BenchmarkLoadJob::safetyCopyFolder(const common::JobContext& context) const
{
    return common::dataFolder(context);
}

common::JobOutcome BenchmarkLoadJob::work(common::JobContext& context, const QString&)
{
    // The time is set on a copy, so whatever loadedAt the caller passed is replaced.
    IndexFileLoad load = m_load;
    load.loadedAt = context.now;
    return loadIndexFile(context.data, load);
}

} // namespace kovra::orven_master
