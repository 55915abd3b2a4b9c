#include "app/admin/CommandOptions.h"
#include "app/admin/Subcommands.h"
#include "base/ProgramFolder.h"
#include "libs/common/Clock.h"
#include "libs/data_import/ImportRun.h"

#include <QFileInfo>
#include <QTextStream>

namespace kovra::admin {

namespace {

const OptionNames kOptions{
    {QStringLiteral("--kind"), QStringLiteral("--backup-folder")}, {}, {}, QStringLiteral("ファイル")};

} // namespace

// import --kind 0..4 FILE.csv --backup-folder DIR: the import of the screen "データ取込": the data
// database is copied to DIR first, then the file is stored in one transaction or not at all.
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
    data_import::ImportRequest request{
        *kind, QFileInfo(options->value(kOptions.operand)).absoluteFilePath(),
        QFileInfo(options->value(QStringLiteral("--backup-folder"))).absoluteFilePath(), common::now()};
    if (!QFileInfo(request.file).isFile()) {
        invocation.err << "対象ファイルを正しく指定してください。\n";
        return kFailure;
    }
    if (!QFileInfo(request.backupFolder).isDir()) {
        invocation.err << "指定された退避先フォルダが存在しません。\n";
        return kFailure;
    }

    const data_import::ImportOutcome outcome =
        data_import::sub_import(dataDatabasePath(invocation.folder), request);
    if (outcome.result != data_import::ImportOutcome::Result::Imported) {
        invocation.err << outcome.refusal << "\n";
        return kFailure;
    }
    data_import::rememberImport(invocation.folder.workstationDatabase(), request);
    invocation.out << "データ取込が完了しました。（" << outcome.rows << " 件";
    if (!outcome.copyPath.isEmpty())
        invocation.out << "、退避: " << outcome.copyPath;
    invocation.out << "）\n";
    return kSuccess;
}

} // namespace kovra::admin
