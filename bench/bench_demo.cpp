// Generates demo surgery records into a fresh installed data database and prints the time taken.
// A tenth-size run in the same process is the reference: the ratio of the time per record shows
// whether writing slows down as the table grows. Usage: bench_demo [records] (default 1,000,000).

#include "db/Connection.h"
#include "db/Schema.h"
#include "demo/DemoData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <exception>

using namespace kovra;

namespace {

struct Run {
    demo::Summary summary;
    double seconds = 0;
};

Run generate(const QString& folder, int records)
{
    const QString path = folder + QStringLiteral("/demo-%1.db").arg(records);
    db::schema::createDataDatabase(path, db::schema::DataContent::Installed);
    db::Connection data(path);
    demo::Options options;
    options.records = records;
    options.today = QDate(2026, 6, 15);
    QElapsedTimer timer;
    timer.start();
    Run run;
    run.summary = demo::generate(data, options);
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    return run;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1'000'000;
    QTextStream out(stdout);
    try {
        QTemporaryDir folder;
        const Run reference = generate(folder.path(), std::max(1, records / 10));
        const Run full = generate(folder.path(), records);
        out << QStringLiteral("records %1, infections %2 (%3 %), patients %4, staff %5, wards %6\n")
                   .arg(full.summary.records)
                   .arg(full.summary.infections)
                   .arg(100.0 * full.summary.infections / full.summary.records, 0, 'f', 2)
                   .arg(full.summary.patients)
                   .arg(full.summary.staff)
                   .arg(full.summary.wards);
        out << QStringLiteral("time %1 s, %2 records/s\n")
                   .arg(full.seconds, 0, 'f', 2)
                   .arg(full.summary.records / full.seconds, 0, 'f', 0);
        out << QStringLiteral("reference %1 records in %2 s; time per record full / reference: %3\n")
                   .arg(reference.summary.records)
                   .arg(reference.seconds, 0, 'f', 2)
                   .arg((full.seconds / full.summary.records) /
                            (reference.seconds / reference.summary.records),
                        0, 'f', 2);
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromStdString(error.what()) << '\n';
        return 1;
    }
    return 0;
}
