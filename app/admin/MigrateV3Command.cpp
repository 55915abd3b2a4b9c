#include "app/admin/CommandOptions.h"
#include "app/admin/Subcommands.h"
#include "db/Connection.h"
#include "db/DatabaseCopy.h"
#include "libs/common/Clock.h"
#include "libs/system_setting/AccessFileSource.h"
#include "libs/system_setting/PreviousGenerationImport.h"

#include <QFileInfo>
#include <QTextStream>

namespace kovra::admin {

namespace {

const OptionNames kOptions{{}, {}, {}, QStringLiteral("ファイル")};

} // namespace

// migrate-v3 FILE.mdb: the settings screen's "Ver3からのデータ取込" from the command line. The old
// file is checked first; then the data database is copied beside itself and the old data are stored
// in one transaction or not at all.
int migrateV3(const Invocation& invocation)
{
    QString error;
    const std::optional<QHash<QString, QString>> options = readOptions(invocation.arguments, kOptions, error);
    if (!options) {
        invocation.err << error << "\n";
        return kBadArguments;
    }
    system_setting::AccessFileSource source(QFileInfo(options->value(kOptions.operand)).absoluteFilePath());
    system_setting::requirePreviousGenerationTables(source);

    const QString dataFile = dataDatabasePath(invocation.folder);
    const QString copyPath = db::backupFilePath(QFileInfo(dataFile).absolutePath(), common::now());
    db::copyDatabaseFile(dataFile, copyPath);
    db::Connection data(dataFile);
    const system_setting::PreviousGenerationOutcome outcome =
        system_setting::importPreviousGeneration(data, source);
    for (const system_setting::TakenRows& taken : outcome.taken)
        invocation.out << taken.oldTable << "\t" << taken.rows << " 件\n";
    invocation.out << "Ver3のデータ取込が完了しました。（退避: " << copyPath << "）\n";
    return kSuccess;
}

} // namespace kovra::admin
