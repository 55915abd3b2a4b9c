/*
 * Runs the import as a job that owns the old file's source for its whole life: the table check
 * comes first, then the import, whose result becomes either a cancelled outcome or a row total
 * with notes.
 */
#include "libs/system_setting/PreviousGenerationImportJob.h"

#include "libs/common/ScreenCatalog.h"
#include "libs/system_setting/PreviousGenerationImport.h"

namespace kovra::system_setting {

PreviousGenerationImportJob::PreviousGenerationImportJob(std::unique_ptr<OldSource> source)
    : m_source(std::move(source))
{}

QString PreviousGenerationImportJob::inUseScreen() const
{
    return common::catalogEntry(common::ScreenId::SystemSetting).frame.band;
}

std::optional<common::JobOutcome> PreviousGenerationImportJob::refusal(common::JobContext&)
{
    // The call returns nothing, so a refusal leaves it as an exception.
    requirePreviousGenerationTables(*m_source);
    return std::nullopt;
}

std::optional<QString> PreviousGenerationImportJob::safetyCopyFolder(const common::JobContext& context) const
{
    return common::dataFolder(context);
}

common::JobOutcome PreviousGenerationImportJob::work(common::JobContext& context, const QString&)
{
    const PreviousGenerationOutcome imported =
        importPreviousGeneration(context.data, *m_source, context.progress);
    if (imported.cancelled)
        return common::JobOutcome::cancelled();
    common::JobOutcome outcome;
    // Tables giving 120 and 30 rows add 150 to the count and leave two notes.
    for (const TakenRows& taken : imported.taken) {
        outcome.count += taken.rows;
        outcome.notes << QStringLiteral("%1\t%2 件").arg(taken.oldTable).arg(taken.rows);
    }
    return outcome;
}

} // namespace kovra::system_setting
