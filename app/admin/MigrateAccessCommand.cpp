#include "app/admin/CommandOptions.h"
#include "app/admin/Subcommands.h"
#include "db/Connection.h"
#include "libs/common/Job.h"
#include "libs/system_setting/AccessFileSource.h"
#include "libs/system_setting/CurrentGenerationImportJob.h"

#include <QFileInfo>
#include <QTextStream>

namespace kovra::admin {

namespace {

const QString kReplace = QStringLiteral("--replace");
const OptionNames kOptions{{}, {}, {kReplace}, QStringLiteral("ファイル")};

} // namespace

// migrate-access FILE [--replace]: a data database of this system kept in Access brought into ours,
// refused as the settings screen is while anybody has a surgery record screen open. The file and the
// stored records are checked first; then the data database is copied beside itself and the file's
// tables are stored in one transaction or not at all.
int migrateAccess(const Invocation& invocation)
{
    QString error;
    const std::optional<QHash<QString, QString>> options = readOptions(invocation.arguments, kOptions, error);
    if (!options) {
        invocation.err << error << "\n";
        return kBadArguments;
    }
    system_setting::CurrentGenerationImportJob job(
        std::make_unique<system_setting::AccessFileSource>(
            QFileInfo(options->value(kOptions.operand)).absoluteFilePath()),
        options->contains(kReplace) ? system_setting::StoredRecords::Replace
                                    : system_setting::StoredRecords::Refuse);
    const std::unique_ptr<db::Connection> data = openDataDatabase(invocation.folder);
    const std::optional<common::JobOutcome> outcome = runJob(invocation, *data, job);
    if (!outcome)
        return kFailure;
    for (const QString& copied : outcome->notes)
        invocation.out << copied << "\n";
    invocation.out << "データベースの取込が完了しました。（退避: " << outcome->safetyCopy << "）\n";
    return kSuccess;
}

} // namespace kovra::admin
