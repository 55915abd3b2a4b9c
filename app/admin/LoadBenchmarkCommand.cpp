#include "app/admin/CommandOptions.h"
#include "app/admin/Subcommands.h"
#include "db/Connection.h"
#include "libs/common/Job.h"
#include "libs/orven_master/BenchmarkLoadJob.h"
#include "libs/output_analyze/BenchmarkKind.h"

#include <QFileInfo>
#include <QTextStream>

namespace kovra::admin {

namespace {

const OptionNames kOptions{{QStringLiteral("--kind"), QStringLiteral("--source")},
                           {QStringLiteral("--version")},
                           {},
                           QStringLiteral("ファイル")};

} // namespace

// load-benchmark --kind ORVEN|NHSN|JANIS FILE.csv --source TEXT [--version TEXT]: the bulk import of
// the ORVEN index screen for any benchmark kind, so that a hospital can load its official tables,
// NHSN's among them, which no screen maintains. Refused while anybody has a surgery record screen open;
// the data database is copied beside itself first, and the load and its source are committed together.
int loadBenchmark(const Invocation& invocation)
{
    QString error;
    const std::optional<QHash<QString, QString>> options = readOptions(invocation.arguments, kOptions, error);
    std::optional<output_analyze::BenchmarkKind> kind;
    if (options) {
        kind = output_analyze::benchmarkNamed(options->value(QStringLiteral("--kind")));
        if (!kind)
            error = QStringLiteral("--kind は ORVEN、NHSN、JANIS のいずれかです。");
        else if (options->value(QStringLiteral("--source")).trimmed().isEmpty())
            error = QStringLiteral("--source には指標表の出典（公表元・資料名）を指定してください。");
    }
    if (!kind || !error.isEmpty()) {
        invocation.err << error << "\n";
        return kBadArguments;
    }
    const QString file = QFileInfo(options->value(kOptions.operand)).absoluteFilePath();
    if (!QFileInfo(file).isFile()) {
        invocation.err << "対象ファイルを正しく指定してください。\n";
        return kFailure;
    }

    const std::unique_ptr<db::Connection> data = openDataDatabase(invocation.folder);
    orven_master::BenchmarkLoadJob job({db::indexKind(*kind),
                                        file,
                                        options->value(QStringLiteral("--source")),
                                        options->value(QStringLiteral("--version")),
                                        {}});
    const std::optional<common::JobOutcome> outcome = runJob(invocation, *data, job);
    if (!outcome)
        return kFailure;
    invocation.out << "指標マスタ（" << output_analyze::benchmarkName(*kind) << "）を " << outcome->count
                   << " 行で置き換えました。\n";
    for (const QString& warning : outcome->warnings)
        invocation.err << warning << "\n";
    return kSuccess;
}

} // namespace kovra::admin
