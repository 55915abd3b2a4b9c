#include "app/admin/CommandOptions.h"
#include "app/admin/Subcommands.h"
#include "db/Connection.h"
#include "db/DatabaseCopy.h"
#include "libs/common/Clock.h"
#include "libs/system_setting/AccessFileSource.h"
#include "libs/system_setting/CurrentGenerationImport.h"

#include <QFileInfo>
#include <QTextStream>

namespace kovra::admin {

namespace {

const QString kReplace = QStringLiteral("--replace");
const OptionNames kOptions{{}, {}, {kReplace}, QStringLiteral("ファイル")};

} // namespace

// migrate-access FILE [--replace]: a data database of this system kept in Access brought into ours.
// The file and the stored records are checked first; then the data database is copied beside itself
// and the file's tables are stored in one transaction or not at all.
int migrateAccess(const Invocation& invocation)
{
    QString error;
    const std::optional<QHash<QString, QString>> options = readOptions(invocation.arguments, kOptions, error);
    if (!options) {
        invocation.err << error << "\n";
        return kBadArguments;
    }
    const system_setting::StoredRecords stored = options->contains(kReplace)
                                                     ? system_setting::StoredRecords::Replace
                                                     : system_setting::StoredRecords::Refuse;
    system_setting::AccessFileSource source(QFileInfo(options->value(kOptions.operand)).absoluteFilePath());
    system_setting::currentGenerationTables(source);
    const QString dataFile = dataDatabasePath(invocation.folder);
    {
        db::Connection data(dataFile);
        system_setting::requireReplaceableRecords(data, stored);
    }

    const QString copyPath = db::backupFilePath(QFileInfo(dataFile).absolutePath(), common::now());
    db::copyDatabaseFile(dataFile, copyPath);
    db::Connection data(dataFile);
    for (const system_setting::CopiedTable& copied :
         system_setting::importCurrentGeneration(data, source, stored))
        invocation.out << copied.table << "\t" << copied.storedRows << " 件（ファイル " << copied.fileRows
                       << " 件）\n";
    invocation.out << "データベースの取込が完了しました。（退避: " << copyPath << "）\n";
    return kSuccess;
}

} // namespace kovra::admin
