#include "app/admin/CommandOptions.h"
#include "app/admin/Subcommands.h"
#include "db/Connection.h"
#include "db/Locks.h"
#include "db/Schema.h"
#include "libs/common/Clock.h"
#include "libs/orven_master/IndexFile.h"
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
// NHSN's among them, which no screen maintains. The load and its source are committed together.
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

    db::Connection data(dataDatabasePath(invocation.folder));
    db::schema::requireKind(data, db::schema::DatabaseKind::Data);
    // Refused while a surgery record screen is open anywhere, as the master screens refuse. The ID
    // is empty, not null: "USER_CODE <> NULL" holds for no row.
    const QStringList holders = db::locks::otherUsersHolding(data, QStringLiteral(""));
    if (!holders.isEmpty()) {
        invocation.err << db::locks::inUseMessage(holders, QStringLiteral("指標一括取込")) << "\n";
        return kFailure;
    }

    const QString name = output_analyze::benchmarkName(*kind);
    const orven_master::IndexFileOutcome outcome = orven_master::loadIndexFile(
        data, {db::indexKind(*kind), file, options->value(QStringLiteral("--source")),
               options->value(QStringLiteral("--version")), common::now()});
    if (outcome.formatRefused) {
        invocation.err << orven_master::indexFileFormatRefusal() << "（見出し行の項目数が "
                       << orven_master::kIndexFileFields << " ではありません）\n";
        return kFailure;
    }
    invocation.out << "指標マスタ（" << name << "）を " << outcome.rows << " 行で置き換えました。\n";
    return kSuccess;
}

} // namespace kovra::admin
