/*
 * Carries out the file write as a one-step job: work() asks for progress once, then gives the
 * stored request and path to writeReportFile.
 */
#include "libs/create_report/ReportFileJob.h"

#include "libs/create_report/ReportFile.h"

namespace kovra::create_report {

ReportFileJob::ReportFileJob(const ReportRequest& request, const QString& path)
    : ReportJob(request)
    , m_path(path)
{}

common::JobOutcome ReportFileJob::work(common::JobContext& context, const QString&)
{
    // Cancelling is possible only here, before the write starts.
    if (!context.progress(0, 1))
        return common::JobOutcome::cancelled();
    common::JobOutcome outcome;
    outcome.count = writeReportFile(context.data, request(), m_path);
    outcome.file = m_path;
    return outcome;
}

} // namespace kovra::create_report
