#pragma once

#include "libs/common/Job.h"

#include <functional>

namespace kovra::backup {

// "復元" of the screen "バックアップ", also behind `kovra-admin restore`: refused while another user has
// a surgery record screen open; otherwise the restore below, whose pre-restore backup is the job's
// safety copy. Cancelled when `confirm` says no.
class RestoreJob final : public common::Job {
public:
    RestoreJob(
        QString sourceFile, QString backupFolder, std::function<bool()> confirm = [] { return true; });

protected:
    QString inUseScreen() const override;
    common::JobOutcome work(common::JobContext& context, const QString& safetyCopy) override;

private:
    QString m_sourceFile;
    QString m_backupFolder;
    std::function<bool()> m_confirm;
};

} // namespace kovra::backup
