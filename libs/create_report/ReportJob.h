#pragma once

#include "libs/common/Job.h"
#include "libs/create_report/ReportTarget.h"

namespace kovra::create_report {

// What the report check and the report file of "報告データ出力" share: refused while another user
// has a surgery record open, without the hospital's facility ID at the target (title "処理確認"),
// and for a period that runs backwards.
class ReportJob : public common::Job {
public:
    const ReportRequest& request() const { return m_request; }

protected:
    explicit ReportJob(const ReportRequest& request);

    QString inUseScreen() const override;
    std::optional<common::JobOutcome> refusal(common::JobContext& context) override;

private:
    ReportRequest m_request;
};

} // namespace kovra::create_report
