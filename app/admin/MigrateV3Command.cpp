#include "app/admin/CommandOptions.h"
#include "app/admin/Subcommands.h"
#include "db/Connection.h"
#include "libs/common/Job.h"
#include "libs/system_setting/AccessFileSource.h"
#include "libs/system_setting/PreviousGenerationImportJob.h"

#include <QFileInfo>
#include <QTextStream>

namespace kovra::admin {

namespace {

const OptionNames kOptions{{}, {}, {}, QStringLiteral("ファイル")};

} // namespace

// migrate-v3 FILE.mdb: the settings screen's "Ver3からのデータ取込" from the command line, refused as
// the screen is while anybody has a surgery record screen open. The old file is checked first; then
// the data database is copied beside itself and the old data are stored in one transaction or not at
// all.
int migrateV3(const Invocation& invocation)
{
    QString error;
    const std::optional<QHash<QString, QString>> options = readOptions(invocation.arguments, kOptions, error);
    if (!options) {
        invocation.err << error << "\n";
        return kBadArguments;
    }
    system_setting::PreviousGenerationImportJob job(std::make_unique<system_setting::AccessFileSource>(
        QFileInfo(options->value(kOptions.operand)).absoluteFilePath()));
    const std::unique_ptr<db::Connection> data = openDataDatabase(invocation.folder);
    const std::optional<common::JobOutcome> outcome = runJob(invocation, *data, job);
    if (!outcome)
        return kFailure;
    for (const QString& taken : outcome->notes)
        invocation.out << taken << "\n";
    invocation.out << "Ver3のデータ取込が完了しました。（退避: " << outcome->safetyCopy << "）\n";
    return kSuccess;
}

} // namespace kovra::admin
