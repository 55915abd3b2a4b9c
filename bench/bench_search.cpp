// The search screen on a data database of 1,000,000 demo records. For each case: count and first
// page against count and last page (later pages must not get slower), each also against the very
// same statements with the same bound values run bare in the sqlite3 shell on the same file; then
// the rebuild of the result list for one page of rows.
// A time is per run: the median of several rounds, each the mean of enough runs for the shell's
// millisecond clock, since the machines are noisy.
// Usage: bench_search [records] (default 1,000,000).

#include "bench/BenchSupport.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "demo/DemoData.h"
#include "libs/search_ope/ResultModel.h"
#include "libs/search_ope/SearchQuery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace kovra;
using search_ope::SearchStatement;

namespace {

constexpr int kRounds = 5;
constexpr double kRoundMs = 200; // runs per round: enough to take about this long
constexpr int kPageSize = 100;
const QDate kToday(2026, 6, 15);

int runsPerRound(double msPerRun)
{
    return std::clamp(int(std::ceil(kRoundMs / std::max(msPerRun, 0.001))), 1, 1000);
}

double oursMs(const std::function<void()>& work, int runs)
{
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int run = 0; run < runs; ++run)
            work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6 / runs);
    }
    return bench::median(times);
}

QString sqlLiteral(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toString();
    default:
        return u'\'' + value.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
    }
}

// The statements, bound through the shell's parameter table (its "?N" are our "?" in order), run
// `runs` times between two readings of the clock; rows go to a file.
class Shell {
public:
    Shell(QString program, QString database, QString rowsFile)
        : m_program(std::move(program))
        , m_database(std::move(database))
        , m_rowsFile(std::move(rowsFile))
    {}

    double ms(const QList<SearchStatement>& statements, int runs) const
    {
        QVariantList values;
        for (const SearchStatement& statement : statements) {
            if (statement.values.mid(0, values.size()) != values.mid(0, statement.values.size()))
                throw std::logic_error("the statements bind different values at one place");
            if (statement.values.size() > values.size())
                values = statement.values;
        }
        QString parameters = QStringLiteral(".parameter init\n");
        for (qsizetype i = 0; i < values.size(); ++i)
            parameters += QStringLiteral("INSERT INTO temp.sqlite_parameters VALUES ('?%1', %2);\n")
                              .arg(i + 1)
                              .arg(sqlLiteral(values[i]));
        QString timed;
        for (int run = 0; run < runs; ++run) {
            for (const SearchStatement& statement : statements)
                timed += statement.sql + QStringLiteral(";\n");
        }

        std::vector<double> times;
        for (int round = 0; round < kRounds; ++round)
            times.push_back(bench::shellMs(m_program, m_database, timed, parameters, m_rowsFile) / runs);
        return bench::median(times);
    }

private:
    QString m_program;
    QString m_database;
    QString m_rowsFile;
};

struct Case {
    QString name;
    search_ope::SearchConditions conditions;
};

struct Measured {
    double ours = 0;
    double shell = -1; // no shell
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    try {
        const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
        QTemporaryDir folder;
        const QString path = folder.path() + QStringLiteral("/search.db");
        db::schema::createDataDatabase(path, db::schema::DataContent::Installed);
        db::Connection data(path);
        QElapsedTimer timer;
        timer.start();
        demo::generate(data, {.records = records, .today = kToday});
        out << "generated " << records << " records in " << timer.elapsed() / 1000.0 << " s\n";

        const QString shellProgram = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        std::optional<Shell> shell;
        if (shellProgram.isEmpty())
            out << "sqlite3 shell not found: install package sqlite3 for the comparison with it\n";
        else
            shell.emplace(shellProgram, path, folder.path() + QStringLiteral("/shell-rows.txt"));

        const QList<Case> cases{
            {QStringLiteral("all records"), {.dischargeEmptyOnly = false}},
            {QStringLiteral("patient name 山田"),
             {.prefName = QStringLiteral("山田"), .dischargeEmptyOnly = false}},
            {QStringLiteral("operation date 2026/1/1～2026/3/31"),
             {.opeDateFrom = QDate(2026, 1, 1),
              .opeDateTo = QDate(2026, 3, 31),
              .dischargeEmptyOnly = false}},
            {QStringLiteral("default search (退院日が空白のみ)"), {}},
        };
        for (const Case& each : cases) {
            const qint64 total = search_ope::countMatches(data, each.conditions);
            const int lastPage = total > 0 ? int((total - 1) / kPageSize) : 0;
            out << each.name << ": " << total << " matches, last page " << lastPage + 1 << "\n";

            const SearchStatement count = search_ope::countStatement(each.conditions);
            const auto measure = [&](int page, bool withCount) {
                const auto work = [&] {
                    if (withCount)
                        search_ope::countMatches(data, each.conditions);
                    search_ope::readPage(data, each.conditions, page, kPageSize, kToday);
                };
                timer.restart();
                work();
                const int runs = runsPerRound(double(timer.nsecsElapsed()) / 1e6);
                Measured measured{oursMs(work, runs)};
                QList<SearchStatement> statements;
                if (withCount)
                    statements << count;
                statements << search_ope::pageStatement(each.conditions, page, kPageSize);
                if (shell)
                    measured.shell = shell->ms(statements, runs);
                return measured;
            };
            const auto print = [&](const char* what, const Measured& measured) {
                out << what << measured.ours << " ms";
                if (measured.shell >= 0)
                    out << " (sqlite3 " << measured.shell << " ms, ours/sqlite3 "
                        << measured.ours / measured.shell << ")";
            };
            const Measured first = measure(0, true);
            const Measured firstPage = measure(0, false);
            const Measured last = measure(lastPage, true);
            const Measured lastPageOnly = measure(lastPage, false);
            print("  first page: count + page ", first);
            print("; page ", firstPage);
            print("\n  last page:  count + page ", last);
            print("; page ", lastPageOnly);
            out << "\n  last/first: count + page " << last.ours / first.ours << "; page "
                << lastPageOnly.ours / firstPage.ours << "\n";
            out.flush();
        }

        // Rebuilding the list for one page: the model reset and the view laying out and painting it.
        search_ope::ResultModel model;
        QTableView view;
        view.setModel(&model);
        view.resize(780, 450);
        view.show();
        const QList<search_ope::ResultRow> rows = search_ope::readPage(data, {}, 0, kPageSize, kToday);
        const double rebuild = oursMs(
            [&] {
                model.setRows(rows);
                view.viewport()->repaint();
                QCoreApplication::processEvents();
            },
            1);
        out << "list rebuild for " << rows.size() << " rows: " << rebuild << " ms (a frame is 16.7 ms)\n";
    } catch (const std::exception& error) {
        out << "failed: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
