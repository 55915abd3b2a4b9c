// A statistics run (ORVEN, index mode, every operation of the demo's three years) on a data database
// of 1,000,000 demo records, against one equivalent GROUP BY (operations and infections per procedure
// and risk index, the risk index written out in SQL) run bare in the sqlite3 shell on the same file.
// The benchmark table is the demo's invented one. Goal: the run takes at most twice the shell's
// query. Median of alternating rounds.
// Usage: bench_statistics [record count] (default 1,000,000).

#include "bench/BenchSupport.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "demo/DemoData.h"
#include "libs/output_analyze/StatisticsRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <exception>
#include <vector>

using namespace kovra;

namespace {

constexpr int kRounds = 3;
const QDate kToday(2026, 6, 15);

// The equivalent counting: wound and ASA points, one point above the T-time, the endoscope rule of
// procedures that have it; "-" where an input or a point is missing.
const char* const kShellQuery = R"(
SELECT OPE_CD, R_INDEX, count(*), count(SSI_DATE) FROM (
  SELECT T.OPE_CD AS OPE_CD, T.SSI_DATE AS SSI_DATE,
    CASE
      WHEN T.OPE_CD = '' OR T.OPE_TIME IS NULL OR W.POINT IS NULL OR A.POINT IS NULL OR B.OPE_CD IS NULL THEN '-'
      WHEN B.ENDOSCOPE_FLG AND T.ENDOSCOPE = '' AND (W.POINT + A.POINT + (T.OPE_TIME > COALESCE(B.OPE_TIME, T.OPE_TIME)) = 0 OR COALESCE(B.ENDOSCOPE_INDEX, '') = '') THEN '-'
      WHEN B.ENDOSCOPE_FLG AND T.ENDOSCOPE = '1' AND (W.POINT + A.POINT + (T.OPE_TIME > COALESCE(B.OPE_TIME, T.OPE_TIME)) = 0 OR COALESCE(B.ENDOSCOPE_INDEX, '') = '')
        THEN CAST(W.POINT + A.POINT + (T.OPE_TIME > COALESCE(B.OPE_TIME, T.OPE_TIME)) - 1 AS TEXT)
      ELSE CAST(W.POINT + A.POINT + (T.OPE_TIME > COALESCE(B.OPE_TIME, T.OPE_TIME)) AS TEXT)
    END AS R_INDEX
  FROM T_OPE T
  LEFT JOIN Q_M_WOUND W ON W.CODE = T.WOUND_CONTAMINATION
  LEFT JOIN Q_M_ASA A ON A.CODE = T.ASA
  LEFT JOIN M_INDEX B ON B.INDEX_KIND = 0 AND B.OPE_CD = T.OPE_CD AND B.INDEX_DETAIL = '99'
  WHERE T.OPE_DATE >= '%1' AND T.OPE_DATE <= '%2'
) GROUP BY 1, 2;
)";

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1'000'000;
    QTextStream out(stdout);
    try {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("VARAVIDA4_VE.rivoz"));
        db::schema::createDataDatabase(path, db::schema::DataContent::Installed);
        db::Connection data(path);
        QElapsedTimer timer;
        timer.start();
        demo::generate(data, {.records = records, .today = kToday});
        out << QStringLiteral("demo data: %1 records in %2 s\n")
                   .arg(records)
                   .arg(timer.elapsed() / 1000.0, 0, 'f', 1);
        out.flush();

        const QDate from = kToday.addYears(-3);
        const output_analyze::StatisticsConditions conditions{
            .from = from,
            .to = kToday,
            .fromText = from.toString(QStringLiteral("yyyy/MM/dd")),
            .toText = kToday.toString(QStringLiteral("yyyy/MM/dd"))};
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        const QString query =
            QString::fromLatin1(kShellQuery).arg(from.toString(Qt::ISODate), kToday.toString(Qt::ISODate));
        std::vector<double> ours, bare;
        output_analyze::StatisticsOutcome outcome;
        for (int round = 0; round < kRounds; ++round) {
            timer.restart();
            outcome = output_analyze::runStatistics(data, conditions);
            ours.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (!shell.isEmpty())
                bare.push_back(bench::shellMs(shell, path, query));
        }
        out << QStringLiteral("statistics run: %1 operations, %2 lines in %3 ms\n")
                   .arg(outcome.operations)
                   .arg(outcome.lines)
                   .arg(bench::median(ours), 0, 'f', 0);
        if (shell.isEmpty()) {
            out << "sqlite3 shell not found: install package sqlite3 for the comparison with it\n";
            return 0;
        }
        out << QStringLiteral("GROUP BY in the sqlite3 shell: %1 ms; ours/sqlite3 %2 (goal ≤ 2)\n")
                   .arg(bench::median(bare), 0, 'f', 0)
                   .arg(bench::median(ours) / bench::median(bare), 0, 'f', 2);
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
    return 0;
}
