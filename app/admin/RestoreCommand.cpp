#include "app/admin/CommandOptions.h"
#include "app/admin/Subcommands.h"
#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "libs/backup/RestoreJob.h"
#include "libs/common/Job.h"

#include <QFileInfo>
#include <QTextStream>

namespace kovra::admin {

namespace {
const OptionNames kOptions{{QStringLiteral("--backup-folder")}, {}, {}, QStringLiteral("復元元ファイル")};
} // namespace

// restore FILE --backup-folder DIR: the restore of the screen "バックアップ", the data database backed
// up into DIR first. Refused, as the screen is, while anybody has a surgery record screen open.
int restore(const Invocation& invocation)
{
    QString error;
    const std::optional<QHash<QString, QString>> options = readOptions(invocation.arguments, kOptions, error);
    if (!options) {
        invocation.err << error << "\n";
        return kBadArguments;
    }
    const std::unique_ptr<db::Connection> data = openDataDatabase(invocation.folder);
    backup::RestoreJob job(QFileInfo(options->value(kOptions.operand)).absoluteFilePath(),
                           QFileInfo(options->value(QStringLiteral("--backup-folder"))).absoluteFilePath());
    const std::optional<common::JobOutcome> outcome = runJob(invocation, *data, job);
    if (!outcome)
        return kFailure;
    invocation.out << "復元しました。(事前退避：" << outcome->safetyCopy << ")\n";
    return kSuccess;
}

} // namespace kovra::admin
