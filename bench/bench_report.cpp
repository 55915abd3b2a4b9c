// The report data output on a data database of 100,000 demo records, some of them made faulty here
// (unknown ward, empty surgeon, duplicates, pathogens out of order, unknown patient, admission after
// the operation), all in one period:
//  1. the check run against one check per record (check row, duplicate count and settings read for
//     each record), on an even sample of the period's records scaled to the whole period when the
//     sample is smaller, a slice of it beside each round of the run; goal: the run at least 20 times
//     faster;
//  2. the check run against the run's own statement and the duplicates GROUP BY run bare in the
//     sqlite3 shell, rows to /dev/null, timed by the shell's clock before and after them (start-up
//     excluded); goal: at most 3 times the shell;
//  3. the JANIS file (V301) against the same SELECT in `sqlite3 -separator TAB -newline CRLF` piped
//     through `iconv -f UTF-8 -t CP932` into a file, wall time minus that of the same pipeline for a
//     period without rows (start-up); goal: at most 2 times the shell. Both files are compared.
// Times are medians of alternating rounds.
// Usage: bench_report [record count] [per-record sample] (defaults 100,000 and 5,000).

#include "bench/BenchSupport.h"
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

// Wall time of sqlite3 writing the statement's rows TAB-separated with CR LF, through iconv into `file`.
double pipelineMs(const QString& database, const QString& statement, const QString& file)
{
    QProcess pipeline;
    pipeline.start(
        QStringLiteral("bash"),
        {QStringLiteral("-c"),
         QStringLiteral("set -o pipefail; sqlite3 -bail -separator $'\\t' -newline $'\\r\\n' \"$1\" "
                        "| iconv -f UTF-8 -t CP932 > \"$2\""),
         QStringLiteral("bash"), database, file});
    QElapsedTimer timer;
    pipeline.waitForStarted(-1);
    timer.start();
    pipeline.write(statement.toUtf8());
    pipeline.closeWriteChannel();
    pipeline.waitForFinished(-1);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (pipeline.exitCode() != 0)
        throw std::runtime_error("sqlite3 | iconv failed: " + pipeline.readAllStandardError().toStdString());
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
    const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100'000;
    const int sampleSize = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5'000;
    QTextStream out(stdout);
    try {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("VARAVIDA4_VE.rivoz"));
        db::schema::createDataDatabase(path, db::schema::DataContent::Installed);
        db::Connection data(path);
        const double generationMs =
            bench::msOf([&] { demo::generate(data, {.records = records, .today = kToday}); });
        out << QStringLiteral("demo data: %1 records in %2 s\n")
                   .arg(records)
                   .arg(generationMs / 1000.0, 0, 'f', 1);
        for (const Fault& fault : kFaults) {
            const int changed =
                data.exec(QString::fromLatin1(fault.statement), fault.values).numRowsAffected();
            out << QStringLiteral("  made faulty: %1 records, %2\n")
                       .arg(changed)
                       .arg(QLatin1String(fault.what));
        }
        out.flush();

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

        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        const QString checkRunStatements =
            QString::fromUtf8(kCheckRunStatements).arg(period[0].toString(), period[1].toString());
        std::vector<double> runTimes, perRecordTimes, shellScanTimes;
        create_report::CheckRunResult run;
        QHash<int, QString> perRecordTexts;
        for (int round = 0; round < kRounds; ++round) {
            runTimes.push_back(
                bench::msOf([&] { run = create_report::sub_search(data, kFrom, kToday, kLayout); }));
            int checked = 0;
            const double sliceMs = bench::msOf([&] {
                for (qsizetype i = round; i < sample.size(); i += kRounds, ++checked)
                    perRecordTexts.insert(sample[i], create_report::check_list(data, sample[i], kLayout));
            });
            perRecordTimes.push_back(sliceMs * double(recordNumbers.size()) / std::max(1, checked));
            if (!shell.isEmpty())
                shellScanTimes.push_back(bench::shellMs(shell, path, checkRunStatements));
        }
        const double runMs = bench::median(runTimes);
        out << QStringLiteral("\ncheck run %1～%2: %3 records, %4 with errors, %5 ms\n")
                   .arg(kFrom.toString(Qt::ISODate), kToday.toString(Qt::ISODate))
                   .arg(run.records)
                   .arg(run.errors.size())
                   .arg(runMs, 0, 'f', 0);

        // 1. One check per record.
        const double perRecordMs = bench::median(perRecordTimes);
        QHash<int, QString> runTexts;
        for (const create_report::ErrorListRow& listed : run.errors)
            runTexts.insert(listed.recordNumber, listed.errorText);
        int disagreements = 0;
        for (const int recordNumber : sample)
            disagreements += perRecordTexts.value(recordNumber) != runTexts.value(recordNumber);
        const double perRecordRatio = perRecordMs / runMs;
        if (sample.size() == recordNumbers.size())
            out << QStringLiteral(
                       "1. one check per record, all %1 records in %2 slices, one per round: %3 ms\n")
                       .arg(sample.size())
                       .arg(kRounds)
                       .arg(perRecordMs, 0, 'f', 0);
        else
            out << QStringLiteral("1. one check per record, measured on every %1th record (%2 records in %3 "
                                  "slices, one per round), scaled to %4 records: %5 ms\n")
                       .arg(step)
                       .arg(sample.size())
                       .arg(kRounds)
                       .arg(recordNumbers.size())
                       .arg(perRecordMs, 0, 'f', 0);
        out << QStringLiteral(
                   "   per record/run %1 (goal ≥ 20): %2; error texts that differ from the run's: %3\n")
                   .arg(perRecordRatio, 0, 'f', 1)
                   .arg(QLatin1String(bench::verdict(perRecordRatio >= 20)))
                   .arg(disagreements);
        out.flush();

        if (shell.isEmpty()) {
            out << "sqlite3 shell not found: install package sqlite3 for the comparisons with it\n";
            return 0;
        }
        // 2. The run against its own statements, bare.
        const double shellScanMs = bench::median(shellScanTimes);
        const double scanRatio = runMs / shellScanMs;
        out << QStringLiteral(
                   "2. the run's statements in the sqlite3 shell (its clock, start-up excluded): %1 ms; "
                   "run/sqlite3 %2 (goal ≤ 3): %3\n")
                   .arg(shellScanMs, 0, 'f', 0)
                   .arg(scanRatio, 0, 'f', 2)
                   .arg(QLatin1String(bench::verdict(scanRatio <= 3)));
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
        std::vector<double> fileTimes, pipelineTimes, startUpTimes;
        int lines = 0;
        for (int round = 0; round < kRounds; ++round) {
            fileTimes.push_back(
                bench::msOf([&] { lines = create_report::writeReportFile(data, request, ourFile); }));
            pipelineTimes.push_back(pipelineMs(path, fileStatement, shellFile));
            startUpTimes.push_back(
                pipelineMs(path, emptyStatement, folder.filePath(QStringLiteral("empty.txt"))));
        }
        const double fileMs = bench::median(fileTimes);
        const double startUpMs = bench::median(startUpTimes);
        const double pipelineNetMs = bench::median(pipelineTimes) - startUpMs;
        const double fileRatio = fileMs / pipelineNetMs;
        const QByteArray ourBytes = contentOf(ourFile);
        out << QStringLiteral("3. JANIS file %1: %2 lines, %3 bytes in %4 ms\n")
                   .arg(version)
                   .arg(lines)
                   .arg(ourBytes.size())
                   .arg(fileMs, 0, 'f', 0);
        out << QStringLiteral(
                   "   sqlite3 | iconv: %1 ms wall, less %2 ms start-up (same pipeline, empty period) "
                   "= %3 ms; ours/shell %4 (goal ≤ 2): %5; files %6\n")
                   .arg(bench::median(pipelineTimes), 0, 'f', 0)
                   .arg(startUpMs, 0, 'f', 0)
                   .arg(pipelineNetMs, 0, 'f', 0)
                   .arg(fileRatio, 0, 'f', 2)
                   .arg(QLatin1String(bench::verdict(fileRatio <= 2)))
                   .arg(ourBytes == contentOf(shellFile) ? QStringLiteral("identical")
                                                         : QStringLiteral("DIFFER"));
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
    return 0;
}
