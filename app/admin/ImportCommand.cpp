#include "app/admin/CommandOptions.h"
#include "app/admin/Subcommands.h"
#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "libs/data_import/ImportJob.h"

#include <QFileInfo>
#include <QTextStream>

namespace kovra::admin {

namespace {

const OptionNames kOptions{
    {QStringLiteral("--kind"), QStringLiteral("--backup-folder")}, {}, {}, QStringLiteral("ファイル")};

} // namespace

// import --kind 0..4 FILE.csv --backup-folder DIR: the import of the screen "データ取込": the data
// database is copied to DIR first, then the file is stored in one transaction or not at all. Refused
// while anybody has a surgery record screen open.
int import(const Invocation& invocation)
{
    QString error;
    const std::optional<QHash<QString, QString>> options = readOptions(invocation.arguments, kOptions, error);
    std::optional<data_import::ImportKind> kind;
    if (options) {
        bool isNumber = false;
        const int number = options->value(QStringLiteral("--kind")).toInt(&isNumber);
        kind = isNumber ? data_import::importKindOf(number) : std::nullopt;
        if (!kind)
            error =
                QStringLiteral("--kind は 0（患者基本情報）、1（手術情報 ロボット支援情報なし）、2（手術情報 "
                               "ロボット支援情報あり）、3（職員マスタ）、4（病原体マスタ）のいずれかです。");
    }
    if (!kind) {
        invocation.err << error << "\n";
        return kBadArguments;
    }
    const data_import::ImportRequest request{
        *kind, QFileInfo(options->value(kOptions.operand)).absoluteFilePath(),
        QFileInfo(options->value(QStringLiteral("--backup-folder"))).absoluteFilePath()};
    const std::unique_ptr<db::Connection> data = openDataDatabase(invocation.folder);
    data_import::ImportJob job(request);
    const std::optional<common::JobOutcome> outcome = runJob(invocation, *data, job);
    if (!outcome)
        return kFailure;
    data_import::rememberImport(invocation.folder.workstationDatabase(), request);
    invocation.out << "データ取込が完了しました。（" << outcome->count << " 件、退避: " << outcome->safetyCopy
                   << "）\n";
    return kSuccess;
}

} // namespace kovra::admin
