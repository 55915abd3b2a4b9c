// The report data output on a data database of 100,000 demo records, some of them made faulty here
// (unknown ward, empty surgeon, duplicates, pathogens out of order, unknown patient, admission after
// the operation), all in one period. Each comparison runs in rounds that alternate which side goes
// first, prints the medians and the median of the rounds' ratios with their spread, and checks that
// the reference came to the same result:
//  1. the check run against one check per record (check row, duplicate count and settings read for
//     each record), on an even sample of the period's records scaled to the whole period when the
//     sample is smaller, a slice of it each round; every sampled record must get the run's error
//     text; goal: the run at least 20 times faster;
//  2. the check run against the run's own statement and the duplicates GROUP BY run bare in the
//     sqlite3 shell (psql on the server), timed by the shell's clock before and after them (start-up
//     excluded); the shell's rows must be the run's records and the duplicate groups; goal: at most
//     3 times sqlite3, 1.5 times psql;
//  3. the JANIS file (V301) against the same SELECT in `sqlite3 -separator TAB -newline CRLF` (on the
//     server `psql` with TAB between columns, its lines ended CR LF by `sed`) piped through
//     `iconv -f UTF-8 -t CP932` into a file, the wall time of each round less that of the same
//     pipeline for a period without rows (start-up); the two files must be identical; goal: at most
//     2 times the shell.
// With --server the faulty demo records are copied to a database on a PostgreSQL server and
// everything runs there.
// Usage: bench_report [record count] [per-record sample] [--server CONNECTION] (defaults 100,000 and
// 5,000; CONNECTION names a database on a cluster whose role may create databases, e.g. the test
// cluster's KOVRA_TEST_SERVER).

#include "bench/BareShell.h"
#include "bench/BenchSupport.h"
#include "bench/ServerDatabase.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/Schema.h"
#include "demo/DemoData.h"
#include "libs/create_report/CheckRun.h"
#include "libs/create_report/ReportFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace kovra;
using create_report::ReportLayout;

namespace {

constexpr int kRounds = 3;
const QDate kToday(2026, 6, 15);
const QDate kFrom = kToday.addYears(-3); // the demo's operations lie in the three years up to today
constexpr ReportLayout kLayout = ReportLayout::V301;

// The statements of the check run (libs/create_report/CheckRun.cpp), dates as literals.
const char* const kCheckRunStatements = R"(
SELECT PREF_CD, OPE_DATE, OPE_CD FROM T_OPE WHERE PREF_CD IS NOT NULL AND OPE_DATE IS NOT NULL AND OPE_CD IS NOT NULL GROUP BY PREF_CD, OPE_DATE, OPE_CD HAVING COUNT(*) > 1;
SELECT R.*, M.* FROM Q_T_OPE_REP_MEI M JOIN Q_T_OPE_REP R ON R."登録番号" = M.OPE_NO WHERE M.OPE_DATE >= '%1' AND M.OPE_DATE <= '%2' ORDER BY M.OPE_DATE, M.OPE_NO;
)";

// The statement of the report file (libs/create_report/ReportFile.cpp), with the version as its first
// column so that the shell writes the whole line.
const char* const kReportFileStatement =
    "SELECT '%1', %2 FROM Q_M_JANIS_TXT WHERE OPE_DATE_KEY >= '%3' AND OPE_DATE_KEY <= '%4' "
    "ORDER BY OPE_DATE_KEY, OPE_NO;\n";

struct Fault {
    const char* what;
    const char* statement;
    QVariantList values;
};

// Every n-th record gets a fault; the steps differ so that some records get several.
const QList<Fault> kFaults{
    {"unknown ward code", "UPDATE T_OPE SET WARD_CD = ? WHERE OPE_NO % ? = 0", {QStringLiteral("ZZ9"), 97}},
    {"empty surgeon", "UPDATE T_OPE SET OPE_DOCTOR = '' WHERE OPE_NO % ? = 1", {101}},
    {"duplicate of the previous record",
     "UPDATE T_OPE SET (PREF_CD, OPE_DATE, OPE_CD) = (SELECT P.PREF_CD, P.OPE_DATE, P.OPE_CD FROM T_OPE P "
     "WHERE P.OPE_NO = T_OPE.OPE_NO - 1) WHERE OPE_NO % ? = 2",
     {89}},
    {"pathogens out of order",
     "UPDATE T_OPE SET VIRUS_3 = VIRUS_1, VIRUS_2 = '' WHERE SSI_DATE IS NOT NULL AND VIRUS_1 <> '' AND "
     "VIRUS_3 = '' AND OPE_NO % ? = 0",
     {2}},
    {"unknown patient",
     "UPDATE T_OPE SET PREF_CD = ? WHERE OPE_NO % ? = 3",
     {QStringLiteral("9999999999"), 211}},
    {"admission after the operation",
     "UPDATE T_OPE SET HOSPITALIZATION_DATE = date(OPE_DATE, '+1 day') "
     "WHERE OPE_DATE IS NOT NULL AND OPE_NO % ? = 4",
     {131}},
};

// The shell writing a statement's rows TAB-separated with CR LF: a bash pipeline that reads the
// statement and runs the command given after the file (its arguments "$@").
const char* const kSqliteRows = "sqlite3 -bail -separator $'\\t' -newline $'\\r\\n' \"$@\"";
const char* const kPsqlRows = "\"$@\" --field-separator=$'\\t' | sed 's/$/\\r/'";

// Wall time of `rows` (kSqliteRows or kPsqlRows with its command) writing the statement's rows
// through iconv into `file`.
double pipelineMs(const char* rows, const QStringList& command, const QString& statement, const QString& file)
{
    QProcess pipeline;
    pipeline.start(
        QStringLiteral("bash"),
        QStringList{QStringLiteral("-c"),
                    QStringLiteral("set -o pipefail; out=$1; shift; %1 | iconv -f UTF-8 -t CP932 > "
                                   "\"$out\"")
                        .arg(QLatin1String(rows)),
                    QStringLiteral("bash"), file} +
            command);
    QElapsedTimer timer;
    pipeline.waitForStarted(-1);
    timer.start();
    pipeline.write(statement.toUtf8());
    pipeline.closeWriteChannel();
    pipeline.waitForFinished(-1);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (pipeline.exitCode() != 0)
        throw std::runtime_error("shell | iconv failed: " + pipeline.readAllStandardError().toStdString());
    return ms;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    try {
        QStringList arguments = app.arguments().mid(1);
        const std::optional<QString> cluster = bench::takeServerOption(arguments);
        const int records = arguments.value(0, QStringLiteral("100000")).toInt();
        const int sampleSize = arguments.value(1, QStringLiteral("5000")).toInt();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("VARAVIDA4_VE.rivoz"));
        db::schema::createDataDatabase(path, db::schema::DataContent::Installed);
        {
            db::Connection file(path);
            const double generationMs =
                bench::msOf([&] { demo::generate(file, {.records = records, .today = kToday}); });
            out << QStringLiteral("demo data: %1 records in %2 s\n")
                       .arg(records)
                       .arg(generationMs / 1000.0, 0, 'f', 1);
            for (const Fault& fault : kFaults) {
                const int changed =
                    file.exec(QString::fromLatin1(fault.statement), fault.values).numRowsAffected();
                out << QStringLiteral("  made faulty: %1 records, %2\n")
                           .arg(changed)
                           .arg(QLatin1String(fault.what));
            }
        }
        std::optional<bench::ServerDatabase> server;
        if (cluster) {
            server.emplace(*cluster);
            out << QStringLiteral("copied to the server in %1 s\n").arg(server->copyFrom(path), 0, 'f', 1);
        }
        out.flush();
        const auto connection = server ? std::make_unique<db::Connection>(server->address())
                                       : std::make_unique<db::Connection>(path);
        db::Connection& data = *connection;

        const QVariantList period{db::dialect::dateValue(kFrom), db::dialect::dateValue(kToday)};
        QList<int> recordNumbers;
        QSqlQuery numbers =
            data.exec(QStringLiteral("SELECT OPE_NO FROM T_OPE WHERE OPE_DATE >= ? AND OPE_DATE <= ? "
                                     "ORDER BY OPE_DATE, OPE_NO"),
                      period);
        while (numbers.next())
            recordNumbers << numbers.value(0).toInt();

        // The sample for one check per record: every step-th record of the period, taken in turns by
        // the rounds so that each round sets the run beside a slice of it on the same (noisy) machine.
        const qsizetype step = std::max<qsizetype>(1, recordNumbers.size() / std::max(1, sampleSize));
        QList<int> sample;
        for (qsizetype i = 0; i < recordNumbers.size(); i += step)
            sample << recordNumbers[i];

        create_report::CheckRunResult run;
        const auto timedRun = [&] {
            return bench::msOf([&] { run = create_report::sub_search(data, kFrom, kToday, kLayout); });
        };

        // 1. One check per record, a slice of the sample each round.
        QHash<int, QString> perRecordTexts;
        int slice = 0;
        const bench::Comparison perRecord = bench::Comparison::run(kRounds, timedRun, [&] {
            int checked = 0;
            const double sliceMs = bench::msOf([&] {
                for (qsizetype i = slice; i < sample.size(); i += kRounds, ++checked)
                    perRecordTexts.insert(sample[i], create_report::check_list(data, sample[i], kLayout));
            });
            slice = (slice + 1) % kRounds;
            return sliceMs * double(recordNumbers.size()) / std::max(1, checked);
        });
        QHash<int, QString> runTexts;
        for (const create_report::ErrorListRow& listed : run.errors)
            runTexts.insert(listed.recordNumber, listed.errorText);
        for (const int recordNumber : sample) {
            if (perRecordTexts.value(recordNumber) != runTexts.value(recordNumber))
                throw std::runtime_error(
                    QStringLiteral("record %1: one check per record gives \"%2\", the run \"%3\"")
                        .arg(recordNumber)
                        .arg(perRecordTexts.value(recordNumber), runTexts.value(recordNumber))
                        .toStdString());
        }
        out << QStringLiteral("\ncheck run %1～%2: %3 records, %4 with errors\n")
                   .arg(kFrom.toString(Qt::ISODate), kToday.toString(Qt::ISODate))
                   .arg(run.records)
                   .arg(run.errors.size());
        if (sample.size() == recordNumbers.size())
            out << QStringLiteral(
                       "1. one check per record, all %1 records in slices, one per round, the same "
                       "error texts as the run's:\n")
                       .arg(sample.size());
        else
            out << QStringLiteral("1. one check per record, measured on every %1th record (%2 records in "
                                  "slices, one per round, the same error texts as the run's), scaled to %3 "
                                  "records:\n")
                       .arg(step)
                       .arg(sample.size())
                       .arg(recordNumbers.size());
        out << QStringLiteral("   %1; per record/run %2 (goal ≥ 20): %3\n")
                   .arg(perRecord.summary(QStringLiteral("per record"), QStringLiteral("run")))
                   .arg(1 / perRecord.ratio(), 0, 'f', 1)
                   .arg(QLatin1String(bench::verdict(1 / perRecord.ratio() >= 20)));
        out.flush();

        if (!server && QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
            out << "sqlite3 shell not found: install package sqlite3 for the comparisons with it\n";
            return 0;
        }
        const bench::BareShell shell =
            server ? bench::BareShell::psql(*server) : bench::BareShell::sqlite3(path);
        // 2. The run against its own statements, bare; the shell's rows (one a line) are the duplicate
        // groups and the period's records.
        const QString checkRunStatements =
            QString::fromUtf8(kCheckRunStatements).arg(period[0].toString(), period[1].toString());
        const QString shellRows = folder.filePath(QStringLiteral("shell-rows.txt"));
        const bench::Comparison scan = bench::Comparison::run(
            kRounds, timedRun, [&] { return shell.ms(checkRunStatements, {}, shellRows); });
        const qint64 duplicateGroups = data.scalar(QStringLiteral("SELECT count(*) FROM (%1) AS D")
                                                       .arg(checkRunStatements.section(u';', 0, 0).trimmed()))
                                           .toLongLong();
        const qint64 shellLines = contentOf(shellRows).count('\n');
        if (shellLines != duplicateGroups + run.records)
            throw std::runtime_error(
                QStringLiteral("the shell wrote %1 rows, not the %2 duplicate groups and %3 records")
                    .arg(shellLines)
                    .arg(duplicateGroups)
                    .arg(run.records)
                    .toStdString());
        const double scanLimit = server ? 1.5 : 3;
        out << QStringLiteral("2. the run's statements in the %1 shell (its clock, start-up excluded), "
                              "%2 duplicate groups and the %3 records:\n   %4 (goal ≤ %5): %6\n")
                   .arg(shell.name())
                   .arg(duplicateGroups)
                   .arg(run.records)
                   .arg(scan.summary(shell.name(), QStringLiteral("run")))
                   .arg(scanLimit)
                   .arg(QLatin1String(bench::verdict(scan.ratio() <= scanLimit)));
        out.flush();

        // 3. The report file against sqlite3 | iconv.
        const create_report::ReportRequest request{
            .target = create_report::ReportTarget::Janis, .layout = kLayout, .from = kFrom, .to = kToday};
        const QString ourFile = folder.filePath(QStringLiteral("ours.txt"));
        const QString shellFile = folder.filePath(QStringLiteral("shell.txt"));
        const QString version = create_report::layoutName(kLayout);
        const QString columns = create_report::reportColumns(kLayout).join(QStringLiteral(", "));
        const QString fileStatement = QString::fromLatin1(kReportFileStatement)
                                          .arg(version, columns, period[0].toString(), period[1].toString());
        const QString emptyStatement = QString::fromLatin1(kReportFileStatement)
                                           .arg(version, columns, period[1].toString(), period[0].toString());
        const char* const rows = server ? kPsqlRows : kSqliteRows;
        const QStringList command = server ? server->psqlCommand() : QStringList{path};
        int lines = 0;
        std::vector<double> startUpTimes;
        const bench::Comparison file = bench::Comparison::run(
            kRounds,
            [&] {
                return bench::msOf([&] { lines = create_report::writeReportFile(data, request, ourFile); });
            },
            [&] {
                const double wallMs = pipelineMs(rows, command, fileStatement, shellFile);
                startUpTimes.push_back(
                    pipelineMs(rows, command, emptyStatement, folder.filePath(QStringLiteral("empty.txt"))));
                return wallMs - startUpTimes.back();
            });
        const QByteArray ourBytes = contentOf(ourFile);
        if (ourBytes != contentOf(shellFile))
            throw std::runtime_error("the JANIS file differs from the shell's");
        out << QStringLiteral("3. JANIS file %1: %2 lines, %3 bytes, identical to the one of %7 | iconv "
                              "(its wall time less %4 ms start-up, the same pipeline for an empty period):\n"
                              "   %5 (goal ≤ 2): %6\n")
                   .arg(version)
                   .arg(lines)
                   .arg(ourBytes.size())
                   .arg(bench::median(startUpTimes), 0, 'f', 0)
                   .arg(file.summary(QStringLiteral("shell")))
                   .arg(QLatin1String(bench::verdict(file.ratio() <= 2)))
                   .arg(shell.name());
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
    return 0;
}
