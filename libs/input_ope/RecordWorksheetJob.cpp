/*
 * Writes one record's workbook as a job of a single step. Folder and request are held by value, so
 * the job works on the values handed over at its creation.
 */
#include "libs/input_ope/RecordWorksheetJob.h"

#include "libs/ope_sheet/OpeSheet.h"

#include <utility>

namespace kovra::input_ope {

RecordWorksheetJob::RecordWorksheetJob(const db::ProgramFolder& folder, RecordWorksheetRequest request)
    : m_folder(folder)
    , m_request(std::move(request))
{}

common::JobOutcome RecordWorksheetJob::work(common::JobContext& context, const QString&)
{
    // The only point where a cancel is noticed: before anything is written.
    if (!context.progress(0, 1))
        return common::JobOutcome::cancelled();
    ope_sheet::writeOpeWorkbook(m_folder.file(QStringLiteral("files/") + ope_sheet::kTemplateFileName),
                                m_request.values, m_request.headings, m_request.target);
    common::JobOutcome outcome;
    outcome.count = 1;
    outcome.file = m_request.target;
    return outcome;
}

} // namespace kovra::input_ope
