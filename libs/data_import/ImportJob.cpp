/*
 * Hands one import request to the job framework: each overridden hook forwards to an import
 * function, and the request is the only state held. In a refusal the path check comes first,
 * because the layout check opens the file whose existence it has just established.
 */
#include "libs/data_import/ImportJob.h"

#include "libs/common/ScreenCatalog.h"

#include <QDir>

namespace kovra::data_import {

ImportJob::ImportJob(ImportRequest request)
    : m_request(std::move(request))
{}

QString ImportJob::inUseScreen() const
{
    return common::catalogEntry(common::ScreenId::DataImport).frame.band;
}

std::optional<common::JobOutcome> ImportJob::refusal(common::JobContext&)
{
    if (const std::optional<QString> path = importPathRefusal(m_request))
        return common::JobOutcome::refused(*path);
    return importFileRefusal(m_request);
}

std::optional<QString> ImportJob::safetyCopyFolder(const common::JobContext&) const
{
    return QDir::fromNativeSeparators(m_request.backupFolder);
}

common::JobOutcome ImportJob::work(common::JobContext& context, const QString&)
{
    return storeImportRows(context.data, m_request, context.now, context.progress);
}

} // namespace kovra::data_import
