// A statistics run (ORVEN, index mode, every operation of the demo's three years) on a data database
// of 1,000,000 demo records, against one equivalent GROUP BY run bare in the sqlite3 shell on the same
// file: operations and infections per procedure and risk index, over the operations and, a second
// time, over the operations of procedures totalled under a summary procedure (BILI, GAST) under that
// procedure's code, the risk index written out in SQL. Both results are checked equal: the shell's
// rows against the run's work table, grouped the same way. The benchmark table is the demo's invented
// one. Goal: the run takes at most twice the shell's query.
// Usage: bench_statistics [record count] (default 1,000,000).

#include "bench/BenchSupport.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "demo/DemoData.h"
#include "libs/output_analyze/StatisticsRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <exception>
#include <stdexcept>

using namespace kovra;

namespace {

constexpr int kRounds = 5;
const QDate kToday(2026, 6, 15);

// The equivalent counting: wound and ASA points, one point above the T-time, the endoscope rule of
// procedures that have it; "-" where an input or a point is missing. Summary rows count an operation
// again under its summary procedure, with that procedure's T-time and endoscope rule.
const char* const kShellQuery = R"(
WITH R AS (
  SELECT OPE_CD, OPE_TIME, WOUND_CONTAMINATION, ASA, ENDOSCOPE, SSI_DATE FROM T_OPE
  WHERE OPE_DATE >= '%1' AND OPE_DATE <= '%2'
  UNION ALL
  SELECT S.SUM_OPE_CD, T.OPE_TIME, T.WOUND_CONTAMINATION, T.ASA, T.ENDOSCOPE, T.SSI_DATE FROM T_OPE T
  JOIN M_INDEX S ON S.INDEX_KIND = 0 AND S.OPE_CD = T.OPE_CD AND S.INDEX_DETAIL = '99' AND S.SUM_OPE_CD <> ''
  WHERE T.OPE_DATE >= '%1' AND T.OPE_DATE <= '%2'
)
SELECT OPE_CD, R_INDEX, count(*), count(SSI_DATE) FROM (
  SELECT R.OPE_CD AS OPE_CD, R.SSI_DATE AS SSI_DATE,
    CASE
      WHEN R.OPE_CD = '' OR R.OPE_TIME IS NULL OR W.POINT IS NULL OR A.POINT IS NULL OR B.OPE_CD IS NULL THEN '-'
      WHEN B.ENDOSCOPE_FLG AND R.ENDOSCOPE = '' AND (W.POINT + A.POINT + (R.OPE_TIME > COALESCE(B.OPE_TIME, R.OPE_TIME)) = 0 OR COALESCE(B.ENDOSCOPE_INDEX, '') = '') THEN '-'
      WHEN B.ENDOSCOPE_FLG AND R.ENDOSCOPE = '1' AND (W.POINT + A.POINT + (R.OPE_TIME > COALESCE(B.OPE_TIME, R.OPE_TIME)) = 0 OR COALESCE(B.ENDOSCOPE_INDEX, '') = '')
        THEN CAST(W.POINT + A.POINT + (R.OPE_TIME > COALESCE(B.OPE_TIME, R.OPE_TIME)) - 1 AS TEXT)
      ELSE CAST(W.POINT + A.POINT + (R.OPE_TIME > COALESCE(B.OPE_TIME, R.OPE_TIME)) AS TEXT)
    END AS R_INDEX
  FROM R
  LEFT JOIN Q_M_WOUND W ON W.CODE = R.WOUND_CONTAMINATION
  LEFT JOIN Q_M_ASA A ON A.CODE = R.ASA
  LEFT JOIN M_INDEX B ON B.INDEX_KIND = 0 AND B.OPE_CD = R.OPE_CD AND B.INDEX_DETAIL = '99'
) GROUP BY 1, 2 ORDER BY 1, 2;
)";

// What the run counted: its work table grouped as the shell's query groups, one "|"-joined line each
// as the shell prints them.
QStringList runTally(db::Connection& data)
{
    QStringList lines;
    QSqlQuery query = data.exec(QStringLiteral("SELECT OPE_CD, R_INDEX, count(*), count(SSI_DATE) "
                                               "FROM T_OPE_ANALYZE_WK WHERE INDEX_KIND = 0 "
                                               "GROUP BY 1, 2 ORDER BY 1, 2"));
    while (query.next())
        lines << QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                             query.value(3).toString()}
                     .join(u'|');
    return lines;
}

QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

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
        if (shell.isEmpty())
            throw std::runtime_error("sqlite3 shell not found: install package sqlite3 for the comparison");
        const QString query =
            QString::fromLatin1(kShellQuery).arg(from.toString(Qt::ISODate), kToday.toString(Qt::ISODate));
        const QString shellRows = folder.filePath(QStringLiteral("shell-rows.txt"));
        output_analyze::StatisticsOutcome outcome;
        const bench::Comparison comparison = bench::Comparison::run(
            kRounds,
            [&] { return bench::msOf([&] { outcome = output_analyze::runStatistics(data, conditions); }); },
            [&] { return bench::shellMs(shell, path, query, {}, shellRows); });
        const QStringList ours = runTally(data);
        if (ours != fileLines(shellRows))
            throw std::runtime_error("the run and the shell's GROUP BY counted differently");
        out << QStringLiteral("statistics run: %1 operations, %2 lines; the same %3 procedure and risk index "
                              "counts as the shell's\n")
                   .arg(outcome.operations)
                   .arg(outcome.lines)
                   .arg(ours.size());
        out << comparison.summary(QStringLiteral("sqlite3")) << '\n';
        const bool met = comparison.ratio() <= 2;
        out << "goal: ours/sqlite3 at most 2: " << bench::verdict(met) << '\n';
        return met ? 0 : 1;
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromUtf8(error.what()) << '\n';
        return 2;
    }
}
