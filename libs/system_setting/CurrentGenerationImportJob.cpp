/*
 * Runs the import as a job: refusal() makes the checks that need no writing, and work() does the
 * copy and turns its counts into the outcome. Both use the same source, which the job owns and
 * which must not be null.
 */
#include "libs/system_setting/CurrentGenerationImportJob.h"

#include "libs/common/ScreenCatalog.h"

namespace kovra::system_setting {

CurrentGenerationImportJob::CurrentGenerationImportJob(std::unique_ptr<OldSource> source,
                                                       StoredRecords stored)
    : m_source(std::move(source))
    , m_stored(stored)
{}

QString CurrentGenerationImportJob::inUseScreen() const
{
    // The import belongs to the settings module, whose screen names the refusal.
    return common::catalogEntry(common::ScreenId::SystemSetting).frame.band;
}

std::optional<common::JobOutcome> CurrentGenerationImportJob::refusal(common::JobContext& context)
{
    // Called only for the Failure it throws; the list of tables isn't needed here. Both checks
    // refuse by throwing, so the return below is reached only when the import may go on.
    currentGenerationTables(*m_source);
    requireReplaceableRecords(context.data, m_stored);
    return std::nullopt;
}

std::optional<QString> CurrentGenerationImportJob::safetyCopyFolder(const common::JobContext& context) const
{
    return common::dataFolder(context);
}

common::JobOutcome CurrentGenerationImportJob::work(common::JobContext& context, const QString&)
{
    common::JobOutcome outcome;
    for (const CopiedTable& copied : importCurrentGeneration(context.data, *m_source, m_stored)) {
        // Includes the rows the installation kept: tables ending with 40 and 12 rows give 52.
        outcome.count += copied.storedRows;
        outcome.notes << QStringLiteral("%1\t%2 件（ファイル %3 件）")
                             .arg(copied.table)
                             .arg(copied.storedRows)
                             .arg(copied.fileRows);
    }
    return outcome;
}

} // namespace kovra::system_setting
