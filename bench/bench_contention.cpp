// Workstations working at the same time: writer processes, each like a workstation, save new surgery
// records (duplicate check, record ID draw, insert: the save of the record screen), open one of their
// own stored records and save it back (the change path; its time includes the opening), and read a
// search page, back to back for a fixed time; a searcher process counts the whole search list again and
// again. The same load runs against a data database file and, with --server, against a database on a
// PostgreSQL server, one after the other on the same demo records, and the two are printed side by side.
// Every save must get in: the writers wait for each other instead of failing. Each writer writes down
// every save it was told succeeded (the new record's number and ID, the changed record's marker, its
// operation time); after the run the database must hold every one of them (no lost save), no record ID
// twice, and no save may have failed.
// Usage: bench_contention [writers] [seconds] [records] [--server CONNECTION]
// (the same three as before, now defaults 20, 300 and 100,000; CONNECTION names a database on a cluster whose
// role may create databases, e.g. the test cluster's KOVRA_TEST_SERVER). Without --server only the file is
// measured.

#include "bench/BenchSupport.h"
#include "bench/ServerDatabase.h"
#include "db/BusyError.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Dialect.h"
#include "db/Schema.h"
#include "demo/DemoData.h"
#include "libs/common/FormDate.h"
#include "libs/input_ope/CodeLists.h"
#include "libs/input_ope/FreeItemDefinitions.h"
#include "libs/input_ope/OpeStore.h"
#include "libs/search_ope/SearchQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

using namespace kovra;

namespace {

const QDate kToday(2026, 6, 15);
constexpr int kPageSize = 100;

// Each line of a writer's log is one save or one search page: "new ms OPE_NO OPE_ID",
// "change ms OPE_NO OPE_TIME", "failed ms message", "search ms".
class WriterLog {
public:
    explicit WriterLog(const QString& path)
        : m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write " + path.toStdString());
        m_out.setDevice(&m_file);
    }

    // Written at once: a save counts as told only once it is on file.
    template <class... Fields> void line(const Fields&... fields)
    {
        ((m_out << fields << ' '), ...);
        m_out << '\n';
        m_out.flush();
    }

private:
    QFile m_file;
    QTextStream m_out;
};

// A save (`work`) timed and written down; a failure is written down instead and the writer goes on.
template <class Work> void timedSave(WriterLog& log, Work&& work)
{
    QElapsedTimer one;
    one.start();
    try {
        work([&](const auto&... fields) { log.line(fields...); }, [&] { return one.nsecsElapsed() / 1e6; });
    } catch (const db::DbError& error) {
        QString message = error.message();
        log.line("failed", one.nsecsElapsed() / 1e6, message.replace(u'\n', u' '));
        QTextStream(stderr) << error.message() << '\n';
    }
}

int writer(const QString& connection, int seconds, int number, const QString& logPath)
{
    const std::unique_ptr<db::Connection> data = db::Connection::open(connection);
    const input_ope::FreeItemDefinitions definitions = input_ope::readFreeItemDefinitions(*data);
    const input_ope::CodeLists lists = input_ope::readCodeLists(*data, input_ope::Mode::StoredRecord);
    const input_ope::OpeForm stored = input_ope::loadRecord(*data, 1, lists, definitions)->form;
    const input_ope::RecordContext context;
    const QDateTime now(kToday, QTime(12, 0));
    WriterLog log(logPath);
    std::vector<qint64> own; // the records this writer saved, the ones it changes
    QElapsedTimer running;
    running.start();
    for (qint64 turn = 0; running.elapsed() < seconds * 1000LL; ++turn) {
        timedSave(log, [&](const auto& write, const auto& ms) {
            input_ope::OpeForm form = stored;
            form.opeDate = common::formatFormDate(kToday.addDays(-((number * 7919 + turn) % 3650)));
            data->scalar(
                QStringLiteral("SELECT count(*) FROM T_OPE WHERE PREF_CD = ? AND OPE_DATE = ? AND "
                               "OPE_CD = ? AND OPE_NO <> ?"),
                {form.prefCd, db::dialect::dateValue(common::parseFormDate(form.opeDate)), form.opeCd, 0});
            const input_ope::SavedRecord saved =
                input_ope::insertRecord(*data, form, definitions, context, now);
            write("new", ms(), saved.opeNo, saved.opeId);
            own.push_back(saved.opeNo);
        });
        if (!own.empty()) {
            timedSave(log, [&](const auto& write, const auto& ms) {
                const qint64 opeNo = own[std::size_t(turn * 7) % own.size()];
                std::optional<input_ope::LoadedRecord> loaded =
                    input_ope::loadRecord(*data, opeNo, lists, definitions);
                if (!loaded)
                    throw db::DbError(QStringLiteral("record %1 is gone").arg(opeNo));
                // The operation time marks the change: the last one told must be the one stored.
                const int minutes = int(1 + turn % 900);
                loaded->form.opeTime = QString::number(minutes);
                input_ope::updateRecord(*data, loaded->form, definitions, loaded->record, now);
                write("change", ms(), opeNo, minutes);
            });
        }
        const double searchMs = bench::msOf([&] { search_ope::readPage(*data, {}, {}, kPageSize, kToday); });
        log.line("search", searchMs);
    }
    return 0;
}

int searcher(const QString& connection, int seconds)
{
    const std::unique_ptr<db::Connection> data = db::Connection::open(connection);
    const QString count = QStringLiteral("SELECT COUNT(PREF_CD) FROM (SELECT PREF_CD FROM Q_T_OPE %1) AS L")
                              .arg(db::dialect::noLimit(data->engine()));
    qint64 done = 0;
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < seconds * 1000LL) {
        data->scalar(count);
        ++done;
    }
    QTextStream(stdout) << done << '\n';
    return 0;
}

// What the writers' logs say.
struct Told {
    std::vector<double> saveMs;
    qint64 newSaves = 0;
    qint64 changes = 0;
    qint64 failed = 0;
    qint64 searches = 0;
    std::vector<double> searchMs;
    QHash<qint64, QString> newIds;     // OPE_NO → OPE_ID
    QHash<qint64, qint64> lastMinutes; // OPE_NO → operation time of the last change
};

void readLog(const QString& path, Told& told)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        const QByteArray kind = fields.value(0);
        const double ms = fields.value(1).toDouble();
        if (kind == "new") {
            told.saveMs.push_back(ms);
            ++told.newSaves;
            told.newIds.insert(fields.value(2).toLongLong(), QString::fromUtf8(fields.value(3)));
        } else if (kind == "change") {
            told.saveMs.push_back(ms);
            ++told.changes;
            told.lastMinutes.insert(fields.value(2).toLongLong(), fields.value(3).toLongLong());
        } else if (kind == "failed") {
            ++told.failed;
        } else if (kind == "search") {
            ++told.searches;
            told.searchMs.push_back(ms);
        }
    }
}

struct EngineRun {
    QString name;
    double savesPerSecond = 0;
    double p95 = 0;
    bool sound = false; // nothing lost, no duplicate ID, nothing failed
};

EngineRun runLoad(const QString& program, const QString& name, const QString& connection, int writers,
                  int seconds, const QString& logFolder)
{
    QTextStream out(stdout);
    const std::unique_ptr<db::Connection> before = db::Connection::open(connection);
    const qint64 largestBefore = before->scalar(QStringLiteral("SELECT max(OPE_NO) FROM T_OPE")).toLongLong();
    const qint64 countBefore = before->scalar(QStringLiteral("SELECT count(*) FROM T_OPE")).toLongLong();

    std::vector<std::unique_ptr<QProcess>> processes;
    const auto launch = [&](const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, arguments);
        processes.push_back(std::move(process));
    };
    QStringList logs;
    for (int i = 0; i < writers; ++i) {
        logs << QStringLiteral("%1/%2-writer-%3.log").arg(logFolder, name).arg(i);
        launch({QStringLiteral("writer"), connection, QString::number(seconds), QString::number(i),
                logs.last()});
    }
    launch({QStringLiteral("searcher"), connection, QString::number(seconds)});
    qint64 searcherCounts = 0;
    for (std::size_t i = 0; i < processes.size(); ++i) {
        QProcess& process = *processes[i];
        process.waitForFinished(-1);
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            throw std::runtime_error(
                QStringLiteral("%1: process %2 ended abnormally").arg(name).arg(i).toStdString());
        if (i == std::size_t(writers))
            searcherCounts = process.readAllStandardOutput().trimmed().toLongLong();
    }

    Told told;
    for (const QString& log : logs)
        readLog(log, told);

    // What the database holds of the run.
    qint64 lost = 0;
    qint64 lostChanges = 0;
    QHash<qint64, std::pair<QString, qint64>> stored;
    QSqlQuery rows = before->exec(
        QStringLiteral("SELECT OPE_NO, OPE_ID, OPE_TIME FROM T_OPE WHERE OPE_NO > ?"), {largestBefore});
    while (rows.next())
        stored.insert(rows.value(0).toLongLong(), {rows.value(1).toString(), rows.value(2).toLongLong()});
    for (auto entry = told.newIds.cbegin(); entry != told.newIds.cend(); ++entry) {
        const auto found = stored.constFind(entry.key());
        if (found == stored.cend() || found->first != entry.value())
            ++lost;
    }
    for (auto entry = told.lastMinutes.cbegin(); entry != told.lastMinutes.cend(); ++entry) {
        const auto found = stored.constFind(entry.key());
        if (found == stored.cend() || found->second != entry.value())
            ++lostChanges;
    }
    const qint64 duplicateIds =
        before
            ->scalar(QStringLiteral("SELECT count(*) FROM (SELECT OPE_ID FROM T_OPE GROUP BY OPE_ID "
                                    "HAVING count(*) > 1) AS D"))
            .toLongLong();
    const qint64 added =
        before->scalar(QStringLiteral("SELECT count(*) FROM T_OPE")).toLongLong() - countBefore;

    const qint64 saves = told.newSaves + told.changes;
    EngineRun run{name, double(saves) / seconds, bench::percentile(told.saveMs, 95),
                  lost == 0 && lostChanges == 0 && duplicateIds == 0 && told.failed == 0 &&
                      added == told.newSaves};
    out << QStringLiteral("%1: %2 saves (%3 new, %4 changed), %5 saves/s; a save p50 %6 ms, p95 %7 ms, "
                          "p99 %8 ms, longest %9 ms\n")
               .arg(name)
               .arg(saves)
               .arg(told.newSaves)
               .arg(told.changes)
               .arg(run.savesPerSecond, 0, 'f', 1)
               .arg(bench::percentile(told.saveMs, 50), 0, 'f', 1)
               .arg(run.p95, 0, 'f', 1)
               .arg(bench::percentile(told.saveMs, 99), 0, 'f', 1)
               .arg(bench::percentile(told.saveMs, 100), 0, 'f', 1);
    out << QStringLiteral(
               "%1: %2 search pages (p50 %3 ms, p95 %4 ms), %5 whole-list counts by the searcher\n")
               .arg(name)
               .arg(told.searches)
               .arg(bench::percentile(told.searchMs, 50), 0, 'f', 1)
               .arg(bench::percentile(told.searchMs, 95), 0, 'f', 1)
               .arg(searcherCounts);
    out << QStringLiteral("%1: failed saves %2, lost saves %3 (new) + %4 (changes), duplicate record IDs %5, "
                          "rows added %6 for %7 new saves (goal: 0, 0, 0, equal): %8\n")
               .arg(name)
               .arg(told.failed)
               .arg(lost)
               .arg(lostChanges)
               .arg(duplicateIds)
               .arg(added)
               .arg(told.newSaves)
               .arg(QLatin1String(bench::verdict(run.sound)));
    out.flush();
    return run;
}

int orchestrate(const QString& program, int writers, int seconds, int records,
                const std::optional<QString>& cluster)
{
    QTextStream out(stdout);
    QTemporaryDir folder;
    const QString demoPath = folder.filePath(QStringLiteral("demo.rivoz"));
    db::schema::createDataDatabase(demoPath, db::schema::DataContent::Installed);
    {
        db::Connection data(demoPath);
        demo::generate(data, {.records = records, .today = kToday});
    }
    out << QStringLiteral("%1 writers (each: a new record saved, a stored one opened and saved, a search "
                          "page) and 1 searcher for %2 s on %3 records, per engine\n")
               .arg(writers)
               .arg(seconds)
               .arg(records);
    out.flush();

    const QString filePath = folder.filePath(QStringLiteral("VARAVIDA4_VE.rivoz"));
    bench::copyFile(demoPath, filePath);
    const EngineRun file = runLoad(program, QStringLiteral("file"), db::connection_string::build(filePath),
                                   writers, seconds, folder.path());
    if (!cluster) {
        out << "no --server given: the server was not measured\n";
        return file.sound ? 0 : 1;
    }
    bench::ServerDatabase server(*cluster);
    const double copySeconds = server.copyFrom(demoPath);
    out << QStringLiteral("the demo records copied to the server in %1 s\n").arg(copySeconds, 0, 'f', 1);
    out.flush();
    const EngineRun onServer = runLoad(program, QStringLiteral("server"), server.connectionString(), writers,
                                       seconds, folder.path());

    const bool fastEnough = onServer.p95 <= 200;
    const double speedUp = onServer.savesPerSecond / file.savesPerSecond;
    out << QStringLiteral("goal: a save's p95 on the server at most 200 ms with %1 writers (%2 ms): %3\n")
               .arg(writers)
               .arg(onServer.p95, 0, 'f', 1)
               .arg(QLatin1String(bench::verdict(fastEnough)));
    out << QStringLiteral("goal: the server's saves/s at least 3 times the file's with %1 writers (%2/%3 = "
                          "%4): %5\n")
               .arg(writers)
               .arg(onServer.savesPerSecond, 0, 'f', 1)
               .arg(file.savesPerSecond, 0, 'f', 1)
               .arg(speedUp, 0, 'f', 2)
               .arg(QLatin1String(bench::verdict(speedUp >= 3)));
    return file.sound && onServer.sound && fastEnough && speedUp >= 3 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    try {
        if (arguments.value(0) == QStringLiteral("writer"))
            return writer(arguments.at(1), arguments.at(2).toInt(), arguments.at(3).toInt(), arguments.at(4));
        if (arguments.value(0) == QStringLiteral("searcher"))
            return searcher(arguments.at(1), arguments.at(2).toInt());
        const std::optional<QString> cluster = bench::takeServerOption(arguments);
        return orchestrate(app.applicationFilePath(), arguments.value(0, QStringLiteral("20")).toInt(),
                           arguments.value(1, QStringLiteral("300")).toInt(),
                           arguments.value(2, QStringLiteral("100000")).toInt(), cluster);
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromStdString(error.what()) << '\n';
        return 1;
    }
}
