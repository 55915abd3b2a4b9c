// Generates demo surgery records into a fresh installed data database and prints the time taken.
// A tenth-size run is the reference: the two take turns in rounds that alternate which goes first,
// each on a new database, and the time per record is compared (medians, and the median of the rounds'
// ratios with their spread) to show whether writing slows down as the table grows. Every run must
// store the records it was asked for. Usage: bench_demo [records] (default 1,000,000) [rounds]
// (default 3).

#include "bench/BenchSupport.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "demo/DemoData.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <exception>
#include <stdexcept>

using namespace kovra;

namespace {

struct Run {
    demo::Summary summary;
    double seconds = 0;
};

Run generate(const QString& folder, int records)
{
    const QString path = folder + QStringLiteral("/demo-%1.db").arg(records);
    QFile::remove(path);
    db::schema::createDataDatabase(path, db::schema::DataContent::Installed);
    db::Connection data(path);
    demo::Options options;
    options.records = records;
    options.today = QDate(2026, 6, 15);
    Run run;
    run.seconds = bench::secondsOf([&] { run.summary = demo::generate(data, options); });
    if (run.summary.records != records ||
        data.scalar(QStringLiteral("SELECT count(*) FROM T_OPE")).toInt() != records)
        throw std::runtime_error("the demo stored a different number of records");
    return run;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1'000'000;
    const int rounds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    QTextStream out(stdout);
    try {
        QTemporaryDir folder;
        const int tenth = std::max(1, records / 10);
        Run full;
        // Each side's milliseconds per 1,000 records.
        const bench::Comparison comparison = bench::Comparison::run(
            rounds,
            [&] {
                full = generate(folder.path(), records);
                return full.seconds * 1e6 / records;
            },
            [&] { return generate(folder.path(), tenth).seconds * 1e6 / tenth; });
        out << QStringLiteral("records %1, infections %2 (%3 %), patients %4, staff %5, wards %6\n")
                   .arg(full.summary.records)
                   .arg(full.summary.infections)
                   .arg(100.0 * full.summary.infections / full.summary.records, 0, 'f', 2)
                   .arg(full.summary.patients)
                   .arg(full.summary.staff)
                   .arg(full.summary.wards);
        out << QStringLiteral("time %1 s, %2 records/s (median)\n")
                   .arg(bench::median(comparison.ours) * records / 1e6, 0, 'f', 2)
                   .arg(1e6 / bench::median(comparison.ours), 0, 'f', 0);
        out << QStringLiteral("time per 1,000 records: %1\n")
                   .arg(comparison.summary(QStringLiteral("%1 records").arg(tenth),
                                           QStringLiteral("%1 records").arg(records)));
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromStdString(error.what()) << '\n';
        return 1;
    }
    return 0;
}
