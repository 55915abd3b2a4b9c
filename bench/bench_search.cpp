// The search screen on a data database of 1,000,000 demo records. For each case: count and first
// page, and count and last page, each against the very same statements with the same bound values
// run bare on the same database (their rows checked equal to ours first): in the sqlite3 shell on the
// file or, with --server, in psql on a copy of it on a PostgreSQL server (goal there: at most 1.5
// times psql for the count and a page); then the last page against the first (later pages must not
// get slower: goal at most 1.5 times); then the rebuild of the result list for one page of rows.
// A time is per run: each round the mean of enough runs for the shell's millisecond clock; rounds
// alternate which side goes first, and the median and spread of the rounds' ratios are printed.
// Usage: bench_search [records] [--server CONNECTION] (default 1,000,000; CONNECTION names a database
// on a cluster whose role may create databases, e.g. the test cluster's KOVRA_TEST_SERVER).

#include "bench/BareShell.h"
#include "bench/BenchSupport.h"
#include "bench/ServerDatabase.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "demo/DemoData.h"
#include "libs/search_ope/ResultModel.h"
#include "libs/search_ope/SearchQuery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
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

// The statements with their values, run `runs` times between two readings of the bare shell's clock;
// rows go to a file. The sqlite3 shell binds them through its parameter table (its "?N" are our "?"
// in order); psql, which binds nothing, gets them written into the statements.
class Shell {
public:
    Shell(bench::BareShell shell, db::Engine engine, QString rowsFile)
        : m_shell(std::move(shell))
        , m_engine(engine)
        , m_rowsFile(std::move(rowsFile))
    {}

    const QString& name() const { return m_shell.name(); }

    // Milliseconds per run of the statements.
    double ms(const QList<SearchStatement>& statements, int runs) const
    {
        QString timed;
        for (int run = 0; run < runs; ++run) {
            for (const SearchStatement& statement : statements)
                timed += (m_engine == db::Engine::Sqlite ? statement.sql : withLiterals(statement)) +
                         QStringLiteral(";\n");
        }
        const QString setup = m_engine == db::Engine::Sqlite ? parameters(statements) : QString();
        return m_shell.ms(timed, setup, m_rowsFile) / runs;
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

    // The statement with each "?" outside quotes replaced by its value's literal, in order.
    static QString withLiterals(const SearchStatement& statement)
    {
        QString sql;
        qsizetype next = 0;
        QChar quote;
        for (const QChar c : statement.sql) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'?') {
                sql += sqlLiteral(statement.values.at(next++));
                continue;
            }
            sql += c;
        }
        if (next != statement.values.size())
            throw std::logic_error("the statement binds another number of values");
        return sql;
    }

    bench::BareShell m_shell;
    db::Engine m_engine;
    QString m_rowsFile;
};

// The place of the last row before the last page: where paging arrives there from.
std::optional<search_ope::ListPlace>
lastPageStart(db::Connection& data, const search_ope::SearchConditions& conditions, qint64 total)
{
    const qint64 before = total > 0 ? (total - 1) / kPageSize * kPageSize : 0;
    if (before == 0)
        return std::nullopt;
    const SearchStatement all = search_ope::allMatchesStatement(data.engine(), conditions);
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
        QStringList arguments = app.arguments().mid(1);
        const std::optional<QString> cluster = bench::takeServerOption(arguments);
        const int records = arguments.value(0, QStringLiteral("1000000")).toInt();
        QTemporaryDir folder;
        const QString path = folder.path() + QStringLiteral("/search.db");
        db::schema::createDataDatabase(path, db::schema::DataContent::Installed);
        {
            db::Connection file(path);
            QElapsedTimer timer;
            timer.start();
            demo::generate(file, {.records = records, .today = kToday});
            out << "generated " << records << " records in " << timer.elapsed() / 1000.0 << " s\n";
        }
        std::optional<bench::ServerDatabase> server;
        if (cluster) {
            server.emplace(*cluster);
            out << "copied to the server in " << server->copyFrom(path) << " s\n";
        }
        out.flush();
        const auto connection = server ? std::make_unique<db::Connection>(server->address())
                                       : std::make_unique<db::Connection>(path);
        db::Connection& data = *connection;
        const Shell shell(server ? bench::BareShell::psql(*server) : bench::BareShell::sqlite3(path),
                          data.engine(), folder.path() + QStringLiteral("/shell-rows.txt"));
        bool flat = true;
        bool nearShell = true;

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

            const SearchStatement count = search_ope::countStatement(data.engine(), each.conditions);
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
                    statements << search_ope::pageStatement(data.engine(), each.conditions, after, kPageSize);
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
                    out << "  " << what << ": " << comparison.summary(shell.name());
                    if (server) {
                        const bool met = comparison.ratio() <= 1.5;
                        nearShell = nearShell && met;
                        out << "; goal at most 1.5: " << bench::verdict(met);
                    }
                    out << "\n";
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
        return flat && nearShell ? 0 : 1;
    } catch (const std::exception& error) {
        out << "failed: " << error.what() << "\n";
        return 2;
    }
}
