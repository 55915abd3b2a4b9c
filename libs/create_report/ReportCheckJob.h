#pragma once

#include "libs/create_report/CheckRun.h"
#include "libs/create_report/ReportJob.h"

namespace kovra::create_report {

// The checks of every record of the period before a report file (sub_search), as "出力" and
// `kovra-admin report` run them. Counts the period's records; a period without any is refused
// ("出力対象データが０件です。"). A cancel before the checks leaves no list.
class ReportCheckJob : public ReportJob {
public:
    explicit ReportCheckJob(const ReportRequest& request);

    // The period's records and those with errors, once the checks ran.
    const CheckRunResult& checked() const { return m_checked; }

protected:
    common::JobOutcome work(common::JobContext& context, const QString& safetyCopy) override;

private:
    CheckRunResult m_checked;
};

} // namespace kovra::create_report
