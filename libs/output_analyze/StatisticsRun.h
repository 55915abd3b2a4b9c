#pragma once

#include "libs/output_analyze/StatisticsConditions.h"

namespace kovra::db {
class Connection;
}

namespace kovra::output_analyze {

struct StatisticsOutcome {
    int operations = 0;    // rows the run put into T_OPE_ANALYZE_WK
    int lines = 0;         // rows it put into T_OPE_ANALYZE_WK2, subtotals and total included
    int benchmarkRows = 0; // M_INDEX rows of the kind; 0 means there is nothing to count against
};

// The counting of a statistics run: T_OPE_ANALYZE_WK gets one row per operation with its risk
// index, T_OPE_ANALYZE_WK2 one row per line of the table with its measures, both for the chosen
// benchmark kind only. Runs as one write transaction from emptying the kind's rows to the last line,
// so a second run of the same kind waits for this one, and a failed run leaves the previous result.
StatisticsOutcome runStatistics(db::Connection& data, const StatisticsConditions& conditions);

} // namespace kovra::output_analyze
