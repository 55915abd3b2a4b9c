// Workstations saving at the same time: several writer processes save surgery records back to back
// (duplicate check, record ID draw, insert: the save of the record screen) into one data database
// for a fixed time, while a searcher process counts the whole search list again and again, as a
// search screen on another workstation does. Every save must get in: the writers wait for each
// other instead of failing. Prints per process the saves, the failed saves and the longest save.
// Usage: bench_contention [writers] [seconds] [records] (defaults 4, 60 and 100,000).

#include "db/BusyError.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/Schema.h"
#include "demo/DemoData.h"
#include "libs/common/FormDate.h"
#include "libs/input_ope/CodeLists.h"
#include "libs/input_ope/FreeItemDefinitions.h"
#include "libs/input_ope/OpeStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <exception>
#include <memory>
#include <vector>

using namespace kovra;

namespace {

const QDate kToday(2026, 6, 15);

struct Tally {
    qint64 done = 0;
    qint64 failed = 0;
    qint64 longestMs = 0;
};

// Runs `step` until `seconds` have passed and prints "done failed longest-ms" on one line.
template <class Step> int repeatFor(int seconds, Step&& step)
{
    Tally tally;
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < seconds * 1000LL) {
        QElapsedTimer one;
        one.start();
        try {
            step(tally.done);
            ++tally.done;
        } catch (const db::BusyError& error) {
            ++tally.failed;
            QTextStream(stderr) << error.message() << '\n';
        }
        tally.longestMs = std::max(tally.longestMs, one.elapsed());
    }
    QTextStream(stdout) << tally.done << ' ' << tally.failed << ' ' << tally.longestMs << '\n';
    return 0;
}

int writer(const QString& path, int seconds, int number)
{
    db::Connection data(path);
    const input_ope::FreeItemDefinitions definitions = input_ope::readFreeItemDefinitions(data);
    const input_ope::CodeLists lists = input_ope::readCodeLists(data, input_ope::Mode::StoredRecord);
    const input_ope::OpeForm stored = input_ope::loadRecord(data, 1, lists, definitions)->form;
    const input_ope::RecordContext record;
    return repeatFor(seconds, [&](qint64 done) {
        input_ope::OpeForm form = stored;
        form.opeDate = common::formatFormDate(kToday.addDays(-((number * 7919 + done) % 3650)));
        data.scalar(
            QStringLiteral("SELECT count(*) FROM T_OPE WHERE PREF_CD = ? AND OPE_DATE = ? AND "
                           "OPE_CD = ? AND OPE_NO <> ?"),
            {form.prefCd, db::dialect::dateValue(common::parseFormDate(form.opeDate)), form.opeCd, 0});
        input_ope::insertRecord(data, form, definitions, record, QDateTime(kToday, QTime(12, 0)));
    });
}

int searcher(const QString& path, int seconds)
{
    db::Connection data(path);
    return repeatFor(seconds, [&](qint64) {
        data.scalar(QStringLiteral("SELECT COUNT(PREF_CD) FROM (SELECT PREF_CD FROM Q_T_OPE LIMIT -1)"));
    });
}

int orchestrate(const QString& program, int writers, int seconds, int records)
{
    QTextStream out(stdout);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("VARAVIDA4_VE.rivoz"));
    db::schema::createDataDatabase(path, db::schema::DataContent::Installed);
    {
        db::Connection data(path);
        demo::generate(data, {.records = records, .today = kToday});
    }
    out << QStringLiteral("%1 writers and 1 searcher for %2 s on %3 records\n")
               .arg(writers)
               .arg(seconds)
               .arg(records);
    out.flush();

    std::vector<std::unique_ptr<QProcess>> processes;
    const auto launch = [&](const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, arguments);
        processes.push_back(std::move(process));
    };
    for (int i = 0; i < writers; ++i)
        launch({QStringLiteral("writer"), path, QString::number(seconds), QString::number(i)});
    launch({QStringLiteral("searcher"), path, QString::number(seconds)});

    qint64 saves = 0;
    qint64 failed = 0;
    for (std::size_t i = 0; i < processes.size(); ++i) {
        QProcess& process = *processes[i];
        process.waitForFinished(-1);
        const QStringList figures = QString::fromLatin1(process.readAllStandardOutput()).split(u' ');
        const bool isWriter = i < std::size_t(writers);
        if (process.exitCode() != 0 || figures.size() != 3) {
            out << QStringLiteral("process %1 ended abnormally\n").arg(i);
            return 1;
        }
        out << QStringLiteral("%1 %2: %3 done, %4 failed, longest %5 ms\n")
                   .arg(isWriter ? QStringLiteral("writer") : QStringLiteral("searcher"))
                   .arg(i)
                   .arg(figures[0], figures[1], figures[2].trimmed());
        if (isWriter) {
            saves += figures[0].toLongLong();
            failed += figures[1].toLongLong();
        }
    }
    db::Connection data(path);
    const qint64 stored = data.scalar(QStringLiteral("SELECT count(*) FROM T_OPE")).toLongLong() - records;
    out << QStringLiteral("saves: %1, failed: %2, records added: %3 (goal: 0 failed, added = saves)\n")
               .arg(saves)
               .arg(failed)
               .arg(stored);
    return failed == 0 && stored == saves ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    try {
        if (arguments.value(0) == QStringLiteral("writer"))
            return writer(arguments.at(1), arguments.at(2).toInt(), arguments.at(3).toInt());
        if (arguments.value(0) == QStringLiteral("searcher"))
            return searcher(arguments.at(1), arguments.at(2).toInt());
        return orchestrate(app.applicationFilePath(), arguments.value(0, QStringLiteral("4")).toInt(),
                           arguments.value(1, QStringLiteral("60")).toInt(),
                           arguments.value(2, QStringLiteral("100000")).toInt());
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromStdString(error.what()) << '\n';
        return 1;
    }
}
