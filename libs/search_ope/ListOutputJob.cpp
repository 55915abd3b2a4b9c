/*
 * Runs one workbook output as a job and turns the writer's result into the job's outcome. work()
 * joins the stored request with the connection, the day and the progress that the context brings.
 */
#include "libs/search_ope/ListOutputJob.h"

#include <utility>

namespace kovra::search_ope {

ListOutputJob::ListOutputJob(const db::ProgramFolder& folder, ListOutputRequest request)
    : m_folder(folder)
    , m_request(std::move(request))
{}

common::JobOutcome ListOutputJob::work(common::JobContext& context, const QString&)
{
    const ListOutputOutcome written = writeListOutput(
        m_request.kind, context.data, m_request.conditions,
        m_folder.file(QStringLiteral("files/") + listOutputTexts(m_request.kind).templateName),
        m_request.target, context.now.date(), context.progress);
    // The two statuses without a workbook return here, so the count and file below are set only
    // for an output that was written.
    switch (written.status) {
    case ListOutputOutcome::Status::NothingToWrite:
        return common::JobOutcome::refused(written.notice, QStringLiteral("情報"));
    case ListOutputOutcome::Status::Cancelled:
        return common::JobOutcome::cancelled();
    case ListOutputOutcome::Status::Written:
        break;
    }
    common::JobOutcome outcome;
    outcome.count = written.written;
    outcome.file = m_request.target;
    return outcome;
}

} // namespace kovra::search_ope
