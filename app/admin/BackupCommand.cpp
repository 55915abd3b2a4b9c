#include "app/admin/CommandOptions.h"
#include "app/admin/Subcommands.h"
#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "libs/backup/BackupJob.h"
#include "libs/common/Job.h"

#include <QFileInfo>
#include <QTextStream>

namespace kovra::admin {

namespace {
const OptionNames kOptions{{}, {}, {}, QStringLiteral("退避先フォルダ")};
} // namespace

// backup DIR: the backup of the screen "バックアップ" into DIR, remembered on this workstation as
// the screen remembers it. A backup changes no shared data, so it is not refused while records are
// open: the copy is taken under a read lock.
int backup(const Invocation& invocation)
{
    QString error;
    const std::optional<QHash<QString, QString>> options = readOptions(invocation.arguments, kOptions, error);
    if (!options) {
        invocation.err << error << "\n";
        return kBadArguments;
    }
    const std::unique_ptr<db::Connection> data = openDataDatabase(invocation.folder);
    backup::BackupJob job(invocation.folder.workstationDatabase(),
                          QFileInfo(options->value(kOptions.operand)).absoluteFilePath());
    const std::optional<common::JobOutcome> outcome = runJob(invocation, *data, job);
    if (!outcome)
        return kFailure;
    invocation.out << "退避しました。(" << outcome->file << ")\n";
    return kSuccess;
}

} // namespace kovra::admin
