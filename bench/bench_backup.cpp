// A backup of a data database of about 1 GB (the installed database plus a table of 1,000 random
// blobs of 1 MiB, written by SQLite in one statement) against `cp` of the same file, in rounds that
// alternate which goes first. Before every timed copy the previous copies are deleted and `sync`
// writes back what is pending, so that neither side pays for the other's writeback; after it, outside
// the timing, the copy must hold the data database's bytes (compared by hash), so the backup equals
// cp's copy. Goal: the backup takes at most 1.2 times cp (the median of the rounds' ratios; their
// spread is printed beside it).
// Usage: bench_backup [MiB] (default 1000) [folder for the files] (default: a temporary folder).

#include "bench/BenchSupport.h"
#include "db/Connection.h"
#include "db/DatabaseCopy.h"
#include "db/Schema.h"
#include "libs/backup/Backup.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <exception>
#include <functional>
#include <stdexcept>

using namespace kovra;

namespace {

constexpr int kRounds = 7;
constexpr int kBlobBytes = 1024 * 1024;
constexpr double kGoalRatio = 1.2;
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

QByteArray contentHash(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        throw std::runtime_error("cannot read " + path.toStdString());
    return hash.result();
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
        const auto prepare = [&] {
            QFile::remove(cpTarget);
            QFile::remove(backupFile);
            run(syncProgram, {});
        };
        const QByteArray dataHash = contentHash(dataFile);
        const auto timedCopy = [&](const std::function<void()>& copy, const QString& copyFile) {
            prepare();
            const double ms = bench::msOf(copy);
            if (contentHash(copyFile) != dataHash)
                throw std::runtime_error(QFileInfo(copyFile).fileName().toStdString() +
                                         " does not hold the data database's bytes");
            return ms;
        };
        const bench::Comparison comparison = bench::Comparison::run(
            kRounds,
            [&] {
                return timedCopy(
                    [&] {
                        db::Connection data(dataFile);
                        backup::copyToBackup(data, folder, kAt);
                    },
                    backupFile);
            },
            [&] {
                return timedCopy([&] { run(cpProgram, {dataFile, cpTarget}); }, cpTarget);
            });
        prepare();
        QFile::remove(dataFile);
        out << "the backup and cp's copy hold the data database's bytes\n"
            << comparison.summary(QStringLiteral("cp"), QStringLiteral("backup")) << " (goal ≤ " << kGoalRatio
            << "): " << bench::verdict(comparison.ratio() <= kGoalRatio) << '\n';
        return comparison.ratio() <= kGoalRatio ? 0 : 1;
    } catch (const std::exception& error) {
        out << "bench_backup: " << QString::fromUtf8(error.what()) << "\n";
        return 2;
    }
}
