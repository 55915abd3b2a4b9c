// A backup of a data database of about 1 GB (the installed database plus a table of 1,000 random
// blobs of 1 MiB, written by SQLite in one statement) against `cp` of the same file, in alternating
// rounds. Before every timed copy the previous copies are deleted and `sync` writes back what is
// pending, so that neither side pays for the other's writeback. Goal: the backup takes at most 1.2
// times cp. Median of the rounds.
// Usage: bench_backup [MiB] (default 1000) [folder for the files] (default: a temporary folder).

#include "bench/BenchSupport.h"
#include "db/Connection.h"
#include "db/DatabaseCopy.h"
#include "db/Schema.h"
#include "libs/backup/Backup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <exception>
#include <stdexcept>
#include <vector>

using namespace kovra;

namespace {

constexpr int kRounds = 7;
constexpr int kBlobBytes = 1024 * 1024;
const QDateTime kAt(QDate(2026, 1, 1), QTime(3, 0, 0));

void fill(const QString& dataFile, int mebibytes)
{
    db::schema::createDataDatabase(dataFile, db::schema::DataContent::Installed);
    db::Connection data(dataFile);
    data.write([&] {
        data.exec(QStringLiteral("CREATE TABLE BENCH_FILL (CONTENT BLOB)"));
        data.exec(
            QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?) "
                           "INSERT INTO BENCH_FILL SELECT randomblob(?) FROM N"),
            {mebibytes, kBlobBytes});
    });
}

QString programOnPath(const QString& name)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        throw std::runtime_error(name.toStdString() + " not found");
    return program;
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

        // cp and sync are waited for without polling; what they print goes to the log.
        const QString log = temporary.filePath(QStringLiteral("child.log"));
        const QString cpProgram = programOnPath(QStringLiteral("cp"));
        const QString syncProgram = programOnPath(QStringLiteral("sync"));
        const auto run = [&](const QString& program, const QStringList& arguments) {
            bench::runChild(program, arguments, log, bench::ChildPeak::MaxResidentSet);
        };
        std::vector<double> ours;
        std::vector<double> cp;
        const auto prepare = [&] {
            QFile::remove(cpTarget);
            QFile::remove(backupFile);
            run(syncProgram, {});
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
                    run(cpProgram, {dataFile, cpTarget});
                    cp.push_back(timer.nsecsElapsed() / 1e6);
                }
            }
            out << "round " << round + 1 << ": backup " << qRound(ours.back()) << " ms, cp "
                << qRound(cp.back()) << " ms\n";
            out.flush();
        }
        prepare();
        QFile::remove(dataFile);
        const double ratio = bench::median(ours) / bench::median(cp);
        out << "median: backup " << qRound(bench::median(ours)) << " ms, cp " << qRound(bench::median(cp))
            << " ms, ratio " << QString::number(ratio, 'f', 2) << " (goal <= 1.20)\n";
        return ratio <= 1.2 ? 0 : 1;
    } catch (const std::exception& error) {
        out << "bench_backup: " << QString::fromUtf8(error.what()) << "\n";
        return 2;
    }
}
