#pragma once

#include "base/ProgramFolder.h"
#include "libs/common/Job.h"
#include "libs/output_analyze/StatisticsRun.h"

#include <QString>

namespace kovra::output_analyze {

// What one statistics output asks for: the run's conditions with the period as entered (the job
// reads its dates) and the workbook to write.
struct StatisticsRequest {
    StatisticsConditions conditions;
    QString target;
};

// The job's warning of a run against an empty benchmark master, as the command line prints it.
QString missingBenchmarkNote(BenchmarkKind kind);
// Whether the benchmark master holds any row of the kind: a run without one writes no line. The one
// check of an empty master, the job's and the screen's.
bool benchmarkLoaded(db::Connection& data, BenchmarkKind kind);
// The screen's warning against an empty benchmark master, given before the file is chosen: where
// the hospital loads the official table.
QString missingBenchmarkWarning(BenchmarkKind kind);

// The statistics output of "統計解析", also behind `kovra-admin statistics`. Refused while another
// user has a surgery record open and for a period that the date fields don't give (check_input).
// Counts the run into the work tables, then writes their lines into a copy of the template of the
// benchmark and mode (the folder's files/) saved as the target, with the context's time as the run
// time. A run against an empty benchmark master still writes its workbook (the sheet and the period
// label) and warns why it holds no line. A cancel before the run changes nothing. Throws
// spreadsheet::Error when the template can't be opened or the workbook can't be saved; the work
// tables keep the run then.
class StatisticsJob : public common::Job {
public:
    StatisticsJob(const db::ProgramFolder& folder, StatisticsRequest request);

    // What the run counted, once it was done.
    const StatisticsOutcome& counted() const { return m_counted; }

protected:
    QString inUseScreen() const override;
    std::optional<common::JobOutcome> refusal(common::JobContext& context) override;
    common::JobOutcome work(common::JobContext& context, const QString& safetyCopy) override;

private:
    db::ProgramFolder m_folder;
    StatisticsRequest m_request;
    StatisticsOutcome m_counted;
};

} // namespace kovra::output_analyze
