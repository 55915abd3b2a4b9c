/*
 * Runs sub_search over the request's period and keeps the result for checked(), also when the run
 * is refused.
 */
#include "libs/create_report/ReportCheckJob.h"

namespace kovra::create_report {

ReportCheckJob::ReportCheckJob(const ReportRequest& request)
    : ReportJob(request)
{}

common::JobOutcome ReportCheckJob::work(common::JobContext& context, const QString&)
{
    // Cancelling works here only before the checks, as sub_search is given no progress to ask.
    if (!context.progress(0, 1))
        return common::JobOutcome::cancelled();
    m_checked = sub_search(context.data, request().from, request().to, request().layout);
    if (m_checked.records == 0)
        return common::JobOutcome::refused(QStringLiteral("出力対象データが０件です。"));
    common::JobOutcome outcome;
    outcome.count = m_checked.records;
    return outcome;
}

} // namespace kovra::create_report
