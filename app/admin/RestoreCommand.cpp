#include "app/admin/CommandOptions.h"
#include "app/admin/Subcommands.h"
#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "db/Locks.h"
#include "libs/backup/BackupSettings.h"
#include "libs/backup/Restore.h"
#include "libs/common/Clock.h"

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
    db::Connection workstation(invocation.folder.workstationDatabase());
    const backup::BackupSettings settings = backup::readBackupSettings(workstation, invocation.folder);
    {
        // Nobody works here as a user: every record lock refuses. The ID is empty, not null.
        db::Connection data(settings.dataFile);
        const QStringList holders = db::locks::otherUsersHolding(data, QStringLiteral(""));
        if (!holders.isEmpty()) {
            invocation.err << db::locks::inUseMessage(holders, QStringLiteral("バックアップ")) << "\n";
            return kFailure;
        }
    }
    const QString folder = QFileInfo(options->value(QStringLiteral("--backup-folder"))).absoluteFilePath();
    const backup::RestoreOutcome outcome =
        backup::restore(settings.dataFile, QFileInfo(options->value(kOptions.operand)).absoluteFilePath(),
                        folder, common::now(), [] { return true; });
    if (outcome.status != backup::RestoreOutcome::Status::Restored) {
        invocation.err << outcome.refusal << "\n";
        return kFailure;
    }
    invocation.out << "復元しました。(事前退避：" << outcome.preRestoreBackup << ")\n";
    return kSuccess;
}

} // namespace kovra::admin
