// A backup of a data database of about 1 GB (the installed database plus a table of 1,000 random
// blobs of 1 MiB, written by SQLite in one statement) against `cp` of the same file, in alternating
// rounds. Before every timed copy the previous copies are deleted and `sync` writes back what is
// pending, so that neither side pays for the other's writeback. Goal: the backup takes at most 1.2
// times cp. Median of the rounds.
// Usage: bench_backup [MiB] (default 1000) [folder for the files] (default: a temporary folder).

#include "db/Connection.h"
#include "db/Schema.h"
#include "db/DatabaseCopy.h"
#include "libs/backup/Backup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <vector>

using namespace kovra;

namespace {

constexpr int kRounds = 7;
constexpr int kBlobBytes = 1024 * 1024;
const QDateTime kAt(QDate(2026, 1, 1), QTime(3, 0, 0));

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("%1 failed: %2")
                                     .arg(program, QString::fromLocal8Bit(process.readAllStandardError()))
                                     .toStdString());
}

void fill(const QString& dataFile, int mebibytes)
{
    db::schema::createDataDatabase(dataFile, db::schema::DataContent::Installed);
    db::Connection data(dataFile);
    data.write([&] {
        data.exec(QStringLiteral("CREATE TABLE BENCH_FILL (CONTENT BLOB)"));
        data.exec(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?) "
                                 "INSERT INTO BENCH_FILL SELECT randomblob(?) FROM N"),
                  {mebibytes, kBlobBytes});
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    try {
        const int mebibytes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
        QTemporaryDir temporary;
        const QString base = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
        const QString dataFile = base + QStringLiteral("/VARAVIDA4_VE.rivoz");
        const QString folder = base + QStringLiteral("/bk");
        const QString cpTarget = base + QStringLiteral("/cp.copy");
        const QString backupFile = db::backupFilePath(folder, kAt);
        QFile::remove(dataFile);

        QElapsedTimer timer;
        timer.start();
        fill(dataFile, mebibytes);
        out << "data database: " << QFileInfo(dataFile).size() << " bytes, built in " << timer.elapsed()
            << " ms\n";
        out.flush();

        std::vector<double> ours;
        std::vector<double> cp;
        const auto prepare = [&] {
            QFile::remove(cpTarget);
            QFile::remove(backupFile);
            run(QStringLiteral("sync"), {});
        };
        for (int round = 0; round < kRounds; ++round) {
            for (int side = 0; side < 2; ++side) {
                prepare();
                timer.restart();
                if ((round + side) % 2 == 0) {
                    backup::copyToBackup(dataFile, folder, kAt);
                    ours.push_back(timer.nsecsElapsed() / 1e6);
                    if (QFileInfo(backupFile).size() != QFileInfo(dataFile).size())
                        throw std::runtime_error("the backup's size differs from the data database's");
                } else {
                    run(QStringLiteral("cp"), {dataFile, cpTarget});
                    cp.push_back(timer.nsecsElapsed() / 1e6);
                }
            }
            out << "round " << round + 1 << ": backup " << qRound(ours.back()) << " ms, cp " << qRound(cp.back())
                << " ms\n";
            out.flush();
        }
        prepare();
        QFile::remove(dataFile);
        const double ratio = median(ours) / median(cp);
        out << "median: backup " << qRound(median(ours)) << " ms, cp " << qRound(median(cp)) << " ms, ratio "
            << QString::number(ratio, 'f', 2) << " (goal <= 1.20)\n";
        return ratio <= 1.2 ? 0 : 1;
    } catch (const std::exception& error) {
        out << "bench_backup: " << QString::fromUtf8(error.what()) << "\n";
        return 2;
    }
}
