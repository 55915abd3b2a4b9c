// The surgery import (kind 2, 57 columns) of 100,000 demo records written out as a code page 932 CSV
// file, run as `kovra-admin import` in a program folder prepared by `kovra-admin init`, against
// `sqlite3 DB '.mode csv' '.import --skip 1 FILE T'` of the same rows in UTF-8 into a plain table of
// 57 TEXT columns created beforehand. Both sides are child processes timed from spawn to exit; before
// every round the data database is put back to the freshly initialised one and the shell gets a new
// database with the empty table. Goal: the import takes at most 1.5 times the shell. Also shown, as a
// guide to where the difference lies: the shell's .import into a table with T_OPE's column types, key
// and indexes, which the import has to keep up to date. Medians of alternating rounds.
// The machine may be shared: the children's CPU times (from wait4) are shown beside the wall times.
// With a second argument the peak memory (the child's VmHWM) of one import of that many rows is
// measured too; goal for 1,000,000 rows: under 100 MB. Those rows are the demo rows repeated with the
// record numbers moved on.
// Usage: bench_import [rows] (default 100,000) [rows for the peak memory] (default: not measured).

#include "db/Connection.h"
#include "db/OpeColumns.h"
#include "db/ProgramFolder.h"
#include "db/Schema.h"
#include "demo/DemoData.h"
#include "textio/Cp932.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVariant>
#include <algorithm>
#include <exception>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>

extern char** environ;

using namespace kovra;

namespace {

constexpr int kRounds = 5;
const QDate kToday(2026, 6, 15);
const QString kShellTable = QStringLiteral("T");
constexpr double kGoalRatio = 1.5;
constexpr double kGoalPeakMegabytes = 100;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

double nowMs()
{
    timespec at{};
    clock_gettime(CLOCK_MONOTONIC, &at);
    return double(at.tv_sec) * 1e3 + double(at.tv_nsec) / 1e6;
}

struct ChildRun {
    double ms = 0;
    double cpuMs = 0;         // user and system time of the child
    double peakMegabytes = 0; // VmHWM of the child, read while it runs
};

// VmHWM, the peak resident set of the process's own memory since its exec, in MB; 0 once it is gone.
double peakMegabytesOf(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Runs the program with its output in `log`. Waited for with wait4 for its CPU time; its peak memory
// is polled from /proc, since the maximum resident set that wait4 reports for a child started by
// posix_spawn includes the memory of this process (the child shares it until its exec).
ChildRun runChild(const QString& program, const QStringList& arguments, const QString& log)
{
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray logName = QFile::encodeName(log);
    posix_spawn_file_actions_addopen(&actions, 1, logName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const double start = nowMs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program.toStdString());
    ChildRun run;
    int status = 0;
    rusage usage{};
    const timespec pause{0, 2'000'000};
    for (;;) {
        const pid_t waited = wait4(pid, &status, WNOHANG, &usage);
        if (waited == pid)
            break;
        if (waited != 0)
            throw std::runtime_error("lost " + program.toStdString());
        run.peakMegabytes = std::max(run.peakMegabytes, peakMegabytesOf(pid));
        nanosleep(&pause, nullptr);
    }
    run.ms = nowMs() - start;
    run.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        QFile output(log);
        output.open(QIODevice::ReadOnly);
        throw std::runtime_error(QStringLiteral("%1 %2 failed: %3")
                                     .arg(program, arguments.join(u' '), QString::fromUtf8(output.readAll()))
                                     .toStdString());
    }
    return run;
}

void copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error(QStringLiteral("cannot copy %1 to %2").arg(from, to).toStdString());
}

// The columns of a surgery file: T_OPE's in stored order without OTHER_TEXT.
std::vector<db::OpeColumn> fileColumns()
{
    std::vector<db::OpeColumn> columns;
    for (const db::OpeColumn& column : db::ope_columns::all()) {
        if (column.name != QLatin1String("OTHER_TEXT"))
            columns.push_back(column);
    }
    return columns;
}

QString csvField(const QString& value)
{
    if (!value.contains(u',') && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r'))
        return value;
    return u'"' + QString(value).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

QString fileValue(const QVariant& stored, db::ColumnKind kind)
{
    if (stored.isNull())
        return {};
    const QString text = stored.toString();
    // Dates as a Windows user's spreadsheet writes them; the time of a date and time column is left out.
    if (kind == db::ColumnKind::Date || kind == db::ColumnKind::DateTime)
        return text.left(10).replace(u'-', u'/');
    return text;
}

// The demo records as lines of the file, without the record number (the first field) so that they can
// be repeated under other numbers, in code page 932 and in UTF-8.
struct SourceRows {
    std::vector<qint64> numbers;
    std::vector<QByteArray> cp932Rest;
    std::vector<QByteArray> utf8Rest;
    qint64 largestNumber = 0;
};

SourceRows readDemoRows(db::Connection& data, const std::vector<db::OpeColumn>& columns)
{
    QStringList names;
    for (const db::OpeColumn& column : columns)
        names << column.name;
    QSqlQuery query = data.exec(QStringLiteral("SELECT %1 FROM T_OPE ORDER BY OPE_NO").arg(names.join(u',')));
    SourceRows rows;
    while (query.next()) {
        QString rest;
        for (int index = 1; index < int(columns.size()); ++index)
            rest += u',' + csvField(fileValue(query.value(index), columns[size_t(index)].kind));
        rest += QStringLiteral("\r\n");
        rows.numbers.push_back(query.value(0).toLongLong());
        rows.cp932Rest.push_back(textio::encodeCp932(rest));
        rows.utf8Rest.push_back(rest.toUtf8());
        rows.largestNumber = std::max(rows.largestNumber, rows.numbers.back());
    }
    return rows;
}

// Writes `count` rows with a header line: the source rows in turn, each pass with record numbers
// beyond those of the pass before.
void writeFile(const QString& path, const QByteArray& header, const SourceRows& source,
               const std::vector<QByteArray> SourceRows::*rest, qint64 count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write(header);
    const qint64 sourceCount = qint64(source.numbers.size());
    for (qint64 row = 0; row < count; ++row) {
        const size_t index = size_t(row % sourceCount);
        const qint64 number = source.numbers[index] + row / sourceCount * source.largestNumber;
        file.write(QByteArray::number(number));
        file.write((source.*rest)[index]);
    }
    if (!file.flush())
        throw std::runtime_error("cannot write " + path.toStdString());
}

qint64 countRows(const QString& database, const QString& table)
{
    db::Connection connection(database);
    return connection.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong();
}

// An empty database file holding the shell's target table: plain TEXT columns, or T_OPE's column
// types and indexes.
void createShellDatabase(const QString& path, const QString& installedData,
                         const std::vector<db::OpeColumn>& columns, bool likeTOpe)
{
    QFile::remove(path);
    QStringList definitions;
    db::Connection installed(installedData);
    QSqlQuery info = installed.exec(QStringLiteral("SELECT name, type FROM pragma_table_info('T_OPE')"));
    QHash<QString, QString> types;
    while (info.next())
        types.insert(info.value(0).toString(), info.value(1).toString());
    for (const db::OpeColumn& column : columns)
        definitions << column.name + u' ' + (likeTOpe ? types.value(column.name) : QStringLiteral("TEXT"));
    // The record number is T_OPE's key, generated (AUTOINCREMENT, which keeps a counter row up to date
    // on every insert) as T_OPE's is.
    if (likeTOpe)
        definitions.first() += installed.scalar(QStringLiteral("SELECT sql LIKE '%AUTOINCREMENT%' FROM sqlite_master "
                                                               "WHERE type = 'table' AND name = 'T_OPE'"))
                                       .toBool()
                                   ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT")
                                   : QStringLiteral(" PRIMARY KEY");
    QStringList statements{QStringLiteral("CREATE TABLE %1 (%2)").arg(kShellTable, definitions.join(u','))};
    if (likeTOpe) {
        QSqlQuery indexes = installed.exec(QStringLiteral(
            "SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'T_OPE' AND sql IS NOT NULL"));
        while (indexes.next())
            statements << indexes.value(0)
                              .toString()
                              .replace(QStringLiteral("INDEX IX_T_OPE"),
                                       QStringLiteral("INDEX IX_") + kShellTable)
                              .replace(QStringLiteral("ON T_OPE"), QStringLiteral("ON ") + kShellTable);
    }
    db::Connection shellDatabase(path, db::Connection::Mode::Create);
    for (const QString& statement : statements)
        shellDatabase.exec(statement);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const qint64 rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 100'000;
    const qint64 peakRows = argc > 2 ? QString::fromLocal8Bit(argv[2]).toLongLong() : 0;
    QTextStream out(stdout);
    try {
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (shell.isEmpty())
            throw std::runtime_error("sqlite3 shell not found: install package sqlite3");
        QTemporaryDir temporary;
        const QString base = temporary.path();

        // The program folder: a copy of kovra-admin, which works on the folder that holds it.
        const QString folder = base + QStringLiteral("/program");
        const QString backups = base + QStringLiteral("/backup");
        QDir().mkpath(folder);
        QDir().mkpath(backups);
        const QString admin = folder + QStringLiteral("/kovra-admin");
        copyFile(QStringLiteral(KOVRA_ADMIN), admin);
        runChild(admin, {QStringLiteral("init")}, base + QStringLiteral("/init.log"));
        const QString dataFile = folder + u'/' + db::kDataFileName;
        const QString initialised = base + QStringLiteral("/initialised.rivoz");
        if (!QFileInfo::exists(dataFile))
            throw std::runtime_error("kovra-admin init made no data database at " + dataFile.toStdString());
        copyFile(dataFile, initialised);

        // The demo records the file is written from.
        const std::vector<db::OpeColumn> columns = fileColumns();
        SourceRows source;
        {
            const QString demoFile = base + QStringLiteral("/demo.rivoz");
            db::schema::createDataDatabase(demoFile, db::schema::DataContent::Installed);
            db::Connection demoData(demoFile);
            const double start = nowMs();
            demo::generate(demoData, {.records = int(std::min<qint64>(rows, 1'000'000)), .today = kToday});
            source = readDemoRows(demoData, columns);
            out << QStringLiteral("demo data: %1 records generated and read in %2 s\n")
                       .arg(source.numbers.size())
                       .arg((nowMs() - start) / 1000.0, 0, 'f', 1);
        }
        QStringList names;
        for (const db::OpeColumn& column : columns)
            names << column.name;
        const QByteArray header = names.join(u',').toLatin1() + "\r\n";
        const QString cp932File = base + QStringLiteral("/surgeries.csv");
        const QString utf8File = base + QStringLiteral("/surgeries-utf8.csv");
        writeFile(cp932File, header, source, &SourceRows::cp932Rest, rows);
        writeFile(utf8File, header, source, &SourceRows::utf8Rest, rows);
        out << QStringLiteral("files: %1 rows, %2 bytes in code page 932, %3 bytes in UTF-8\n")
                   .arg(rows)
                   .arg(QFileInfo(cp932File).size())
                   .arg(QFileInfo(utf8File).size());
        out.flush();

        const QStringList importArguments{QStringLiteral("import"),
                                          QStringLiteral("--kind"),
                                          QStringLiteral("2"),
                                          cp932File,
                                          QStringLiteral("--backup-folder"),
                                          backups};
        const QString plainDatabase = base + QStringLiteral("/plain.db");
        const QString indexedDatabase = base + QStringLiteral("/indexed.db");
        const QString shellLog = base + QStringLiteral("/shell.log");
        const auto shellImport = [&](const QString& database, const QString& file) {
            return QStringList{database, QStringLiteral(".mode csv"),
                               QStringLiteral(".import --skip 1 '%1' %2").arg(file, kShellTable)};
        };
        std::vector<double> ours, plain, indexed, oursCpu, plainCpu, indexedCpu, peaks;
        for (int round = 0; round < kRounds; ++round) {
            copyFile(initialised, dataFile);
            QDir(backups).removeRecursively();
            QDir().mkpath(backups);
            const ChildRun run = runChild(admin, importArguments, base + QStringLiteral("/import.log"));
            ours.push_back(run.ms);
            oursCpu.push_back(run.cpuMs);
            peaks.push_back(run.peakMegabytes);
            if (countRows(dataFile, QStringLiteral("T_OPE")) != rows)
                throw std::runtime_error("kovra-admin import stored a different number of rows");

            createShellDatabase(plainDatabase, initialised, columns, false);
            const ChildRun plainRun = runChild(shell, shellImport(plainDatabase, utf8File), shellLog);
            plain.push_back(plainRun.ms);
            plainCpu.push_back(plainRun.cpuMs);
            createShellDatabase(indexedDatabase, initialised, columns, true);
            const ChildRun indexedRun = runChild(shell, shellImport(indexedDatabase, utf8File), shellLog);
            indexed.push_back(indexedRun.ms);
            indexedCpu.push_back(indexedRun.cpuMs);
            if (countRows(plainDatabase, kShellTable) != rows ||
                countRows(indexedDatabase, kShellTable) != rows)
                throw std::runtime_error("sqlite3 .import stored a different number of rows");
        }
        // Each ratio is the ratio of the medians; the range of the rounds' own ratios shows the noise of
        // a shared machine.
        const auto ratioLine = [&](const QString& against, const std::vector<double>& theirs,
                                   const std::vector<double>& theirsCpu) {
            std::vector<double> perRound;
            for (size_t round = 0; round < ours.size(); ++round)
                perRound.push_back(ours[round] / theirs[round]);
            return QStringLiteral("  ours / sqlite3 into %1: %2 (CPU %3; rounds %4 to %5)")
                .arg(against)
                .arg(median(ours) / median(theirs), 0, 'f', 2)
                .arg(median(oursCpu) / median(theirsCpu), 0, 'f', 2)
                .arg(*std::min_element(perRound.begin(), perRound.end()), 0, 'f', 2)
                .arg(*std::max_element(perRound.begin(), perRound.end()), 0, 'f', 2);
        };
        const double ratio = median(ours) / median(plain);
        out << QStringLiteral("\n%1 rows, medians of %2 alternating rounds (wall time, and CPU time of the child):\n")
                   .arg(rows)
                   .arg(kRounds);
        out << QStringLiteral("  kovra-admin import --kind 2 (code page 932): %1 ms (CPU %2 ms), peak memory %3 MB\n")
                   .arg(median(ours), 0, 'f', 0)
                   .arg(median(oursCpu), 0, 'f', 0)
                   .arg(median(peaks), 0, 'f', 1);
        out << QStringLiteral("  sqlite3 .import (UTF-8) into 57 TEXT columns: %1 ms (CPU %2 ms)\n")
                   .arg(median(plain), 0, 'f', 0)
                   .arg(median(plainCpu), 0, 'f', 0);
        out << QStringLiteral("  sqlite3 .import (UTF-8) into T_OPE's column types, key and indexes: %1 ms (CPU %2 ms)\n")
                   .arg(median(indexed), 0, 'f', 0)
                   .arg(median(indexedCpu), 0, 'f', 0);
        out << ratioLine(QStringLiteral("57 TEXT columns"), plain, plainCpu)
            << QStringLiteral(" (goal ≤ %1): %2\n").arg(kGoalRatio).arg(QLatin1String(verdict(ratio <= kGoalRatio)));
        out << ratioLine(QStringLiteral("T_OPE's shape"), indexed, indexedCpu) << u'\n';
        out.flush();

        if (peakRows > 0) {
            writeFile(cp932File, header, source, &SourceRows::cp932Rest, peakRows);
            QFile::remove(utf8File);
            copyFile(initialised, dataFile);
            const ChildRun run = runChild(admin, importArguments, base + QStringLiteral("/import.log"));
            if (countRows(dataFile, QStringLiteral("T_OPE")) != peakRows)
                throw std::runtime_error("kovra-admin import stored a different number of rows");
            out << QStringLiteral("\n%1 rows (%2 bytes): kovra-admin import in %3 s (CPU %4 s), peak memory "
                                  "%5 MB (goal < %6 MB): %7\n")
                       .arg(peakRows)
                       .arg(QFileInfo(cp932File).size())
                       .arg(run.ms / 1000.0, 0, 'f', 1)
                       .arg(run.cpuMs / 1000.0, 0, 'f', 1)
                       .arg(run.peakMegabytes, 0, 'f', 1)
                       .arg(kGoalPeakMegabytes)
                       .arg(QLatin1String(verdict(run.peakMegabytes < kGoalPeakMegabytes)));
        }
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
    return 0;
}
