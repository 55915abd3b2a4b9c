// The search screen on a data database of 1,000,000 demo records. For each case: count and first
// page, and count and last page, each against the very same statements with the same bound values
// run bare in the sqlite3 shell on the same file (their rows checked equal to ours first); then the
// last page against the first (later pages must not get slower: goal at most 1.5 times); then the
// rebuild of the result list for one page of rows.
// A time is per run: each round the mean of enough runs for the shell's millisecond clock; rounds
// alternate which side goes first, and the median and spread of the rounds' ratios are printed.
// Usage: bench_search [records] (default 1,000,000).

#include "bench/BenchSupport.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "demo/DemoData.h"
#include "libs/search_ope/ResultModel.h"
#include "libs/search_ope/SearchQuery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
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

// Milliseconds per run of `work`, over `runs` runs.
double msPerRun(const std::function<void()>& work, int runs)
{
    return bench::msOf([&] {
               for (int run = 0; run < runs; ++run)
                   work();
           }) /
           runs;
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

    // Milliseconds per run of the statements.
    double ms(const QList<SearchStatement>& statements, int runs) const
    {
        QString timed;
        for (int run = 0; run < runs; ++run) {
            for (const SearchStatement& statement : statements)
                timed += statement.sql + QStringLiteral(";\n");
        }
        return bench::shellMs(m_program, m_database, timed, parameters(statements), m_rowsFile) / runs;
    }

    // The rows the statements give, one "|"-joined line each, as the shell prints them.
    QStringList rows(const QList<SearchStatement>& statements) const
    {
        ms(statements, 1);
        QFile file(m_rowsFile);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the shell's rows");
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    static QString parameters(const QList<SearchStatement>& statements)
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
        return parameters;
    }

    QString m_program;
    QString m_database;
    QString m_rowsFile;
};

// The place of the last row before the last page: where paging arrives there from.
std::optional<search_ope::ListPlace>
lastPageStart(db::Connection& data, const search_ope::SearchConditions& conditions, qint64 total)
{
    const qint64 before = total > 0 ? (total - 1) / kPageSize * kPageSize : 0;
    if (before == 0)
        return std::nullopt;
    const SearchStatement all = search_ope::allMatchesStatement(db::Engine::Sqlite, conditions);
    QVariantList values = all.values;
    values << before - 1;
    QSqlQuery query = data.exec(QStringLiteral("SELECT OPE_DATE_KEY, WARD_CD, PREF_CD, OPE_NO FROM Q_T_OPE "
                                               "WHERE OPE_NO = (%1 LIMIT 1 OFFSET ?)")
                                    .arg(all.sql),
                                values);
    if (!query.next())
        throw std::runtime_error("the last page's place was not found");
    return search_ope::ListPlace{query.value(0), query.value(1), query.value(2), query.value(3).toLongLong()};
}

struct Case {
    QString name;
    search_ope::SearchConditions conditions;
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
        if (shellProgram.isEmpty())
            throw std::runtime_error("sqlite3 shell not found: install package sqlite3 for the comparison");
        const Shell shell(shellProgram, path, folder.path() + QStringLiteral("/shell-rows.txt"));
        bool flat = true;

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
            const std::optional<search_ope::ListPlace> last = lastPageStart(data, each.conditions, total);
            out << each.name << ": " << total << " matches, last page " << (total - 1) / kPageSize + 1
                << "\n";

            const SearchStatement count = search_ope::countStatement(db::Engine::Sqlite, each.conditions);
            // Ours as the screen does it: the count and one page, or the page alone.
            const auto pageWork = [&](const std::optional<search_ope::ListPlace>& after, bool withCount) {
                return [&, after, withCount] {
                    if (withCount)
                        search_ope::countMatches(data, each.conditions);
                    return search_ope::readPage(data, each.conditions, after, kPageSize, kToday);
                };
            };
            const auto compareWithShell =
                [&](const char* what, const std::optional<search_ope::ListPlace>& after, bool withCount) {
                    QList<SearchStatement> statements;
                    if (withCount)
                        statements << count;
                    statements << search_ope::pageStatement(db::Engine::Sqlite, each.conditions, after,
                                                            kPageSize);
                    const auto work = pageWork(after, withCount);
                    QStringList ours;
                    if (withCount)
                        ours << QString::number(total);
                    for (const search_ope::ResultRow& row : work())
                        ours << QString::number(row.opeNo);
                    QStringList shellOpeNos;
                    for (const QString& line : shell.rows(statements))
                        shellOpeNos << line.section(u'|', 0, 0);
                    if (ours != shellOpeNos)
                        throw std::runtime_error(QStringLiteral("%1, %2: the shell read other rows than ours")
                                                     .arg(each.name, QString::fromLatin1(what))
                                                     .toStdString());
                    const int runs = runsPerRound(bench::msOf([&] { work(); }));
                    const bench::Comparison comparison = bench::Comparison::run(
                        kRounds, [&] { return msPerRun([&] { work(); }, runs); },
                        [&] { return shell.ms(statements, runs); });
                    out << "  " << what << ": " << comparison.summary(QStringLiteral("sqlite3")) << "\n";
                };
            compareWithShell("first page, count + page", std::nullopt, true);
            compareWithShell("first page, page alone", std::nullopt, false);
            compareWithShell("last page, count + page", last, true);
            compareWithShell("last page, page alone", last, false);

            // The page statement from the last page's place against the first page's.
            const auto lastWork = pageWork(last, false);
            const auto firstWork = pageWork(std::nullopt, false);
            const int runs = runsPerRound(bench::msOf([&] { lastWork(); }));
            const bench::Comparison pages = bench::Comparison::run(
                kRounds, [&] { return msPerRun([&] { lastWork(); }, runs); },
                [&] { return msPerRun([&] { firstWork(); }, runs); });
            const bool met = pages.ratio() <= 1.5;
            flat = flat && met;
            out << "  last page against the first: "
                << pages.summary(QStringLiteral("first page"), QStringLiteral("last page"))
                << "; goal at most 1.5: " << bench::verdict(met) << "\n";
            out.flush();
        }

        // Rebuilding the list for one page: the model reset and the view laying out and painting it.
        search_ope::ResultModel model;
        QTableView view;
        view.setModel(&model);
        view.resize(780, 450);
        view.show();
        const QList<search_ope::ResultRow> rows = search_ope::readPage(data, {}, {}, kPageSize, kToday);
        std::vector<double> rebuilds;
        for (int round = 0; round < kRounds; ++round)
            rebuilds.push_back(bench::msOf([&] {
                model.setRows(rows);
                view.viewport()->repaint();
                QCoreApplication::processEvents();
            }));
        out << "list rebuild for " << rows.size() << " rows: " << bench::median(rebuilds) << " ms, median of "
            << kRounds << " (a frame is 16.7 ms)\n";
        return flat ? 0 : 1;
    } catch (const std::exception& error) {
        out << "failed: " << error.what() << "\n";
        return 2;
    }
}
