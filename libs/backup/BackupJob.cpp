/*
 * Runs a user's backup as a job, using the data connection and time from the job context.
 */
#include "libs/backup/BackupJob.h"

#include "db/Connection.h"
#include "libs/backup/Backup.h"

namespace kovra::backup {

BackupJob::BackupJob(QString workstationFile, QString folder)
    : m_workstationFile(std::move(workstationFile))
    , m_folder(std::move(folder))
{}

common::JobOutcome BackupJob::work(common::JobContext& context, const QString&)
{
    // Opened for this work only and closed when it returns.
    db::Connection workstation(m_workstationFile);
    common::JobOutcome outcome;
    outcome.file = backUp(workstation, context.data, m_folder, context.now);
    return outcome;
}

} // namespace kovra::backup
