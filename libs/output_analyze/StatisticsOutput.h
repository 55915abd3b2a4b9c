#pragma once

#include "libs/output_analyze/StatisticsRun.h"

#include <QDateTime>
#include <QString>

namespace kovra::db {
class Connection;
class ProgramFolder;
} // namespace kovra::db

namespace kovra::output_analyze {

// A finished statistics output.
struct StatisticsOutput {
    StatisticsOutcome outcome;
    // Why the workbook holds no line although the run was made: the benchmark master has no row of
    // the kind. Empty otherwise.
    QString note;
};

// The note of a run against an empty benchmark master.
QString missingBenchmarkNote(BenchmarkKind kind);

// The job of "出力" once the file is chosen, also behind `kovra-admin statistics`: counts the run
// into the work tables, then writes their lines into a copy of the template of the benchmark and
// mode (the folder's files/) saved as `target`. A run against an empty benchmark master still
// writes its workbook (the sheet and the period label) and says why it holds no line.
// Throws spreadsheet::Error when the template can't be opened or the workbook can't be saved; the
// work tables keep the run then.
StatisticsOutput outputStatistics(db::Connection& data, const db::ProgramFolder& folder,
                                  const StatisticsConditions& conditions, const QString& target,
                                  const QDateTime& runTime);

} // namespace kovra::output_analyze
