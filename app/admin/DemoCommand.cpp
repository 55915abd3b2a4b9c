#include "app/admin/DemoJob.h"
#include "app/admin/Subcommands.h"
#include "db/Connection.h"
#include "demo/DemoBenchmark.h"
#include "libs/common/Clock.h"

#include <QElapsedTimer>
#include <QTextStream>

namespace kovra::admin {

// demo N [SEED]: N synthetic surgery records with the patients, staff and wards they need, and invented
// benchmark rows so that the statistics show something; the output says they are not official.
int demo(const Invocation& invocation)
{
    const QStringList& arguments = invocation.arguments;
    bool countOk = false;
    const int records = arguments.value(0).toInt(&countOk);
    bool seedOk = true;
    demo::Options options;
    if (arguments.size() > 1)
        options.seed = arguments.at(1).toUInt(&seedOk);
    if (!countOk || records < 1 || !seedOk || arguments.size() > 2) {
        invocation.err << "件数は1以上の整数、シードは0以上の整数で指定してください。\n";
        return kBadArguments;
    }
    options.records = records;
    const std::unique_ptr<db::Connection> connection = openDataDatabase(invocation.folder);
    db::Connection& data = *connection;
    QElapsedTimer timer;
    timer.start();
    DemoJob job(options);
    common::JobContext context{data, std::nullopt, common::now()};
    job.run(context);
    const demo::Summary& summary = job.summary();
    invocation.out << "手術 " << summary.records << " 件（うち感染 " << summary.infections
                   << " 件）を作成しました（" << timer.elapsed() << " ms）。デモ用マスタ: 患者 "
                   << summary.patients << " 名、職員 " << summary.staff << " 名、病棟 " << summary.wards
                   << "。\n"
                   << "指標マスタ（M_INDEX）に" << demo::kInventedBenchmarkSource << "を "
                   << summary.benchmarkRows << " 行追加しました。\n";
    return kSuccess;
}

} // namespace kovra::admin
