// The surgery import (kind 2, 57 columns) of 100,000 demo records written out as a code page 932 CSV
// file, run as `kovra-admin import` in a program folder prepared by `kovra-admin init`, against
// `sqlite3 DB '.mode csv' '.import --skip 1 FILE T'` of the same rows in UTF-8 into a plain table of
// 57 TEXT columns created beforehand. Both sides are child processes timed from spawn to exit, in
// rounds that alternate which goes first; before every run the data database is put back to the
// freshly initialised one, or the shell gets a new database with the empty table. After every run,
// outside the timing, the rows stored are checked against those of the first import: the same count,
// the same record numbers (their sum) and, column by column, the same number of filled values. Goal:
// the import takes at most 1.5 times the shell (the median of the rounds' ratios, their spread
// beside it). Also shown, as a guide to where the difference lies and measured the same way: the
// shell's .import into a table with T_OPE's column types, key and indexes, which the import has to
// keep up to date.
// The machine may be shared: the children's CPU times (from wait4) are shown beside the wall times.
// With a second argument the peak memory (the child's VmHWM) of one import of that many rows is
// measured too; goal for 1,000,000 rows: under 100 MB. Those rows are the demo rows repeated with the
// record numbers moved on.
// Usage: bench_import [rows] (default 100,000) [rows for the peak memory] (default: not measured).

#include "base/ProgramFolder.h"
#include "bench/BenchSupport.h"
#include "db/Connection.h"
#include "db/OpeColumns.h"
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
#include <stdexcept>
#include <vector>

using namespace kovra;

namespace {

constexpr int kRounds = 5;
const QDate kToday(2026, 6, 15);
const QString kShellTable = QStringLiteral("T");
constexpr double kGoalRatio = 1.5;
constexpr double kGoalPeakMegabytes = 100;
// Each child's own peak, polled from /proc while it runs: the maximum resident set that wait4 reports
// for a child started by posix_spawn includes the memory of this process (shared until the exec).
constexpr bench::ChildPeak kChildPeak = bench::ChildPeak::PolledVmHwm;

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

// What a table of imported rows holds, in figures that do not depend on how a value is stored: the
// row count, the sum of the record numbers, and for every column the number of rows with a value;
// but for IMPORT_TIME, which the import stamps itself.
std::vector<qint64> contentFigures(const QString& database, const QString& table,
                                   const std::vector<db::OpeColumn>& columns)
{
    QStringList figures{QStringLiteral("count(*)"), QStringLiteral("sum(CAST(OPE_NO AS INTEGER))")};
    for (const db::OpeColumn& column : columns) {
        if (column.name != QLatin1String("IMPORT_TIME"))
            figures << QStringLiteral("count(NULLIF(%1, ''))").arg(column.name);
    }
    db::Connection connection(database);
    QSqlQuery query = connection.exec(QStringLiteral("SELECT %1 FROM %2").arg(figures.join(u','), table));
    query.next();
    std::vector<qint64> values;
    for (int index = 0; index < figures.size(); ++index)
        values.push_back(query.value(index).toLongLong());
    return values;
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
        definitions.first() +=
            installed
                    .scalar(QStringLiteral("SELECT sql LIKE '%AUTOINCREMENT%' FROM sqlite_master "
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
        bench::copyFile(QStringLiteral(KOVRA_ADMIN), admin);
        bench::runChild(admin, {QStringLiteral("init")}, base + QStringLiteral("/init.log"), kChildPeak);
        const QString dataFile = folder + u'/' + db::kDataFileName;
        const QString initialised = base + QStringLiteral("/initialised.rivoz");
        if (!QFileInfo::exists(dataFile))
            throw std::runtime_error("kovra-admin init made no data database at " + dataFile.toStdString());
        bench::copyFile(dataFile, initialised);

        // The demo records the file is written from.
        const std::vector<db::OpeColumn> columns = fileColumns();
        SourceRows source;
        {
            const QString demoFile = base + QStringLiteral("/demo.rivoz");
            db::schema::createDataDatabase(demoFile, db::schema::DataContent::Installed);
            db::Connection demoData(demoFile);
            const double start = bench::nowMs();
            demo::generate(demoData, {.records = int(std::min<qint64>(rows, 1'000'000)), .today = kToday});
            source = readDemoRows(demoData, columns);
            out << QStringLiteral("demo data: %1 records generated and read in %2 s\n")
                       .arg(source.numbers.size())
                       .arg((bench::nowMs() - start) / 1000.0, 0, 'f', 1);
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
        const QString shellLog = base + QStringLiteral("/shell.log");
        const auto shellImport = [&](const QString& database, const QString& file) {
            return QStringList{database, QStringLiteral(".mode csv"),
                               QStringLiteral(".import --skip 1 '%1' %2").arg(file, kShellTable)};
        };
        // The rows of the first import; every later run, ours or the shell's, must store the same.
        std::vector<qint64> expected;
        const auto requireExpected = [&](const QString& database, const QString& table, const char* who) {
            const std::vector<qint64> figures = contentFigures(database, table, columns);
            if (expected.empty())
                expected = figures;
            if (figures != expected || expected.front() != rows)
                throw std::runtime_error(std::string(who) + " stored other rows");
        };
        std::vector<double> peaks;
        // Ours against the shell into the table `likeTOpe` says; the children's CPU times beside.
        const auto compare = [&](bool likeTOpe) {
            std::vector<double> oursCpu, shellCpu;
            const QString shellDatabase =
                base + (likeTOpe ? QStringLiteral("/indexed.db") : QStringLiteral("/plain.db"));
            const bench::Comparison comparison = bench::Comparison::run(
                kRounds,
                [&] {
                    bench::copyFile(initialised, dataFile);
                    QDir(backups).removeRecursively();
                    QDir().mkpath(backups);
                    const bench::ChildRun run = bench::runChild(
                        admin, importArguments, base + QStringLiteral("/import.log"), kChildPeak);
                    oursCpu.push_back(run.cpuMs);
                    peaks.push_back(run.peakMegabytes);
                    requireExpected(dataFile, QStringLiteral("T_OPE"), "kovra-admin import");
                    return run.ms;
                },
                [&] {
                    createShellDatabase(shellDatabase, initialised, columns, likeTOpe);
                    const bench::ChildRun run =
                        bench::runChild(shell, shellImport(shellDatabase, utf8File), shellLog, kChildPeak);
                    shellCpu.push_back(run.cpuMs);
                    requireExpected(shellDatabase, kShellTable, "sqlite3 .import");
                    return run.ms;
                });
            const QString verdict =
                likeTOpe ? QString()
                         : QStringLiteral(" (goal ≤ %1): %2")
                               .arg(kGoalRatio)
                               .arg(QLatin1String(bench::verdict(comparison.ratio() <= kGoalRatio)));
            return comparison.summary(QStringLiteral("sqlite3")) + verdict +
                   QStringLiteral("; CPU time ours/sqlite3 %1")
                       .arg(bench::median(oursCpu) / bench::median(shellCpu), 0, 'f', 2);
        };
        out << QStringLiteral(
                   "\n%1 rows: kovra-admin import --kind 2 (code page 932) against sqlite3 .import "
                   "(UTF-8), wall times of the children\n")
                   .arg(rows);
        out << "  into 57 TEXT columns: " << compare(false) << '\n';
        out.flush();
        out << "  into T_OPE's column types, key and indexes: " << compare(true) << '\n';
        out << QStringLiteral("  every run stored the same %1 rows; the import's peak memory %2 MB\n")
                   .arg(rows)
                   .arg(bench::median(peaks), 0, 'f', 1);
        out.flush();

        if (peakRows > 0) {
            writeFile(cp932File, header, source, &SourceRows::cp932Rest, peakRows);
            QFile::remove(utf8File);
            bench::copyFile(initialised, dataFile);
            const bench::ChildRun run =
                bench::runChild(admin, importArguments, base + QStringLiteral("/import.log"), kChildPeak);
            if (contentFigures(dataFile, QStringLiteral("T_OPE"), columns).front() != peakRows)
                throw std::runtime_error("kovra-admin import stored a different number of rows");
            out << QStringLiteral("\n%1 rows (%2 bytes): kovra-admin import in %3 s (CPU %4 s), peak memory "
                                  "%5 MB (goal < %6 MB): %7\n")
                       .arg(peakRows)
                       .arg(QFileInfo(cp932File).size())
                       .arg(run.ms / 1000.0, 0, 'f', 1)
                       .arg(run.cpuMs / 1000.0, 0, 'f', 1)
                       .arg(run.peakMegabytes, 0, 'f', 1)
                       .arg(kGoalPeakMegabytes)
                       .arg(QLatin1String(bench::verdict(run.peakMegabytes < kGoalPeakMegabytes)));
        }
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
    return 0;
}
