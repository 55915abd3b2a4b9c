// The search screen on a data database of 1,000,000 demo records: count and first page of a search
// over every record and of a search by patient name, each against the same statements run bare
// (through a plain connection and, when /usr/bin/sqlite3 is there, in its shell on the same file);
// the last page against the first; and the rebuild of the result list for one page of rows.
// The median of several rounds is printed, since the machines are noisy.
// Usage: bench_search [records] (default 1,000,000).

#include "db/Connection.h"
#include "db/DemoData.h"
#include "db/Schema.h"
#include "libs/search_ope/ResultModel.h"
#include "libs/search_ope/SearchQuery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <exception>
#include <functional>
#include <vector>

using namespace kovra;

namespace {

constexpr int kRounds = 5;
constexpr int kPageSize = 100;
const QDate kToday(2026, 6, 15);
const QString kShell = QStringLiteral("/usr/bin/sqlite3");

const QString kColumns = QStringLiteral("OPE_NO, OPE_ID, WARD_CD, WARD_NAME, PREF_CD, PREF_NAME, PREF_KANA, "
                                        "OPE_DATE, HOSPITALIZATION_DATE, DISCHARGE_DATE, USER_NAME, OPE_CD");
const QString kOrder = QStringLiteral(" ORDER BY OPE_DATE_KEY DESC, WARD_CD, PREF_CD, OPE_NO DESC");

double medianMs(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The same count and page statements, bound the same way, rows read and dropped.
void bareSearch(db::Connection& data, const QString& where, const QVariantList& values, qint64 offset)
{
    data.scalar(QStringLiteral("SELECT COUNT(PREF_CD) FROM Q_T_OPE") + where, values).toLongLong();
    QVariantList pageValues = values;
    pageValues << kPageSize << offset;
    QSqlQuery query = data.exec(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM Q_T_OPE") +
                                    where + kOrder + QStringLiteral(" LIMIT ? OFFSET ?"),
                                pageValues);
    while (query.next()) {
        for (int column = 0; column < 12; ++column)
            query.value(column);
    }
}

// The statements in the sqlite3 shell with its own timer; the sum of its "real" times in ms, or a
// negative number when there is no shell.
double shellMs(const QString& path, const QString& where, qint64 offset)
{
    if (!QFile::exists(kShell))
        return -1;
    const QString script = QStringLiteral(".timer on\nSELECT COUNT(PREF_CD) FROM Q_T_OPE%1;\n"
                                          "SELECT %2 FROM Q_T_OPE%1%3 LIMIT %4 OFFSET %5;\n")
                               .arg(where, kColumns, kOrder)
                               .arg(kPageSize)
                               .arg(offset);
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        QProcess shell;
        shell.start(kShell, {path});
        shell.write(script.toUtf8());
        shell.closeWriteChannel();
        shell.waitForFinished(-1);
        const QString out = QString::fromUtf8(shell.readAllStandardOutput());
        static const QRegularExpression real(QStringLiteral("Run Time: real ([0-9.]+)"));
        double seconds = 0;
        for (auto match = real.globalMatch(out); match.hasNext();)
            seconds += match.next().captured(1).toDouble();
        times.push_back(seconds * 1000);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Case {
    QString name;
    search_ope::SearchConditions conditions;
    QString where; // the same condition written out for the bare runs
    QVariantList values;
    QString shellWhere; // and for the shell, with the value in the text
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
        db::demo::generate(data, {.records = records, .today = kToday});
        out << "generated " << records << " records in " << timer.elapsed() / 1000.0 << " s\n";
        db::Connection bare(path);

        const QList<Case> cases{
            {QStringLiteral("all records"), {.dischargeEmptyOnly = false}, QString(), {}, QString()},
            {QStringLiteral("patient name 山田"),
             {.prefName = QStringLiteral("山田"), .dischargeEmptyOnly = false},
             QStringLiteral(" WHERE \"PREF_NAME\" LIKE ? ESCAPE '\\'"),
             {QStringLiteral("%山田%")},
             QStringLiteral(" WHERE PREF_NAME LIKE '%山田%' ESCAPE '\\'")},
        };
        for (const Case& each : cases) {
            qint64 total = 0;
            const double first = medianMs([&] {
                total = search_ope::countMatches(data, each.conditions);
                search_ope::readPage(data, each.conditions, 0, kPageSize, kToday);
            });
            const int lastPage = total > 0 ? int((total - 1) / kPageSize) : 0;
            const double last = medianMs([&] {
                search_ope::countMatches(data, each.conditions);
                search_ope::readPage(data, each.conditions, lastPage, kPageSize, kToday);
            });
            const double firstBare = medianMs([&] { bareSearch(bare, each.where, each.values, 0); });
            const double firstShell = shellMs(path, each.shellWhere, 0);
            const double pageFirst =
                medianMs([&] { search_ope::readPage(data, each.conditions, 0, kPageSize, kToday); });
            const double pageLast =
                medianMs([&] { search_ope::readPage(data, each.conditions, lastPage, kPageSize, kToday); });

            out << each.name << ": " << total << " matches\n";
            out << "  count + first page " << first << " ms; bare " << firstBare << " ms (ratio "
                << first / firstBare << ")";
            if (firstShell >= 0)
                out << "; sqlite3 shell " << firstShell << " ms (ratio " << first / firstShell << ")";
            out << "\n  count + last page (" << lastPage << ") " << last << " ms (ratio to first "
                << last / first << ")\n";
            out << "  page alone: first " << pageFirst << " ms, last " << pageLast << " ms\n";
            out.flush();
        }

        // Rebuilding the list for one page: the model reset and the view laying out and painting it.
        search_ope::ResultModel model;
        QTableView view;
        view.setModel(&model);
        view.resize(780, 450);
        view.show();
        const QList<search_ope::ResultRow> rows = search_ope::readPage(data, {}, 0, kPageSize, kToday);
        const double rebuild = medianMs([&] {
            model.setRows(rows);
            view.viewport()->repaint();
            QCoreApplication::processEvents();
        });
        out << "list rebuild for " << rows.size() << " rows: " << rebuild << " ms (a frame is 16.7 ms)\n";
    } catch (const std::exception& error) {
        out << "failed: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
