#pragma once

#include "libs/common/Job.h"

namespace kovra::backup {

// "退避" of the screen "バックアップ", also behind `kovra-admin backup`: the data database copied to the
// backup file of the job's time in the folder, and remembered on the workstation. A backup changes no
// shared data and is taken under a read lock, so it runs while others have surgery records open.
class BackupJob final : public common::Job {
public:
    BackupJob(QString workstationFile, QString folder);

protected:
    common::JobOutcome work(common::JobContext& context, const QString& safetyCopy) override;

private:
    QString m_workstationFile;
    QString m_folder;
};

} // namespace kovra::backup
