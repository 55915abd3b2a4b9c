/*
 * Wraps the demo generator as a job that keeps the generator's summary for its caller and reports
 * the record count as the job's outcome.
 */
#include "app/admin/DemoJob.h"

namespace kovra::admin {

DemoJob::DemoJob(const demo::Options& options)
    : m_options(options)
{}

common::JobOutcome DemoJob::work(common::JobContext& context, const QString&)
{
    // The only point where this method can be cancelled: generate gets no progress callback.
    if (!context.progress(0, m_options.records))
        return common::JobOutcome::cancelled();
    m_options.today = context.now.date();
    m_summary = demo::generate(context.data, m_options);
    common::JobOutcome outcome;
    outcome.count = m_summary.records;
    return outcome;
}

} // namespace kovra::admin
