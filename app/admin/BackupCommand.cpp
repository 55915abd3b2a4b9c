#include "app/admin/CommandOptions.h"
#include "app/admin/Subcommands.h"
#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "libs/backup/Backup.h"
#include "libs/backup/BackupSettings.h"
#include "libs/common/Clock.h"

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
    db::Connection workstation(invocation.folder.workstationDatabase());
    const backup::BackupSettings settings = backup::readBackupSettings(workstation, invocation.folder);
    const QString folder = QFileInfo(options->value(kOptions.operand)).absoluteFilePath();
    const QString file = backup::backUp(workstation, settings.dataFile, folder, common::now());
    invocation.out << "退避しました。(" << file << ")\n";
    return kSuccess;
}

} // namespace kovra::admin
