#include "libs/backup/RestoreJob.h"

#include "db/Connection.h"
#include "libs/backup/Restore.h"
#include "libs/common/ScreenCatalog.h"

namespace kovra::backup {

RestoreJob::RestoreJob(QString sourceFile, QString backupFolder, std::function<bool()> confirm)
    : m_sourceFile(std::move(sourceFile))
    , m_backupFolder(std::move(backupFolder))
    , m_confirm(std::move(confirm))
{}

QString RestoreJob::inUseScreen() const
{
    return common::catalogEntry(common::ScreenId::Backup).frame.band;
}

common::JobOutcome RestoreJob::work(common::JobContext& context, const QString&)
{
    // The source is checked, and the pre-restore backup taken, inside the restore's own step: only
    // after the question, which comes after the checks.
    const RestoreOutcome restored =
        restore(context.data, m_sourceFile, m_backupFolder, context.now, m_confirm);
    switch (restored.status) {
    case RestoreOutcome::Status::Refused:
        return common::JobOutcome::refused(restored.refusal);
    case RestoreOutcome::Status::NotConfirmed:
        return common::JobOutcome::cancelled();
    case RestoreOutcome::Status::Restored:
        break;
    }
    common::JobOutcome outcome;
    outcome.safetyCopy = restored.preRestoreBackup;
    return outcome;
}

} // namespace kovra::backup
