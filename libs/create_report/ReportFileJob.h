#pragma once

#include "libs/create_report/ReportJob.h"

#include <QString>

namespace kovra::create_report {

// The report file of "報告データ出力" (sub_csv once the path is chosen), also behind `kovra-admin
// report`: writeReportFile at `path`, whatever the checks found. Counts the lines written. A cancel
// before the file is written leaves none. Throws ReportFileError as writeReportFile does.
class ReportFileJob : public ReportJob {
public:
    ReportFileJob(const ReportRequest& request, const QString& path);

protected:
    common::JobOutcome work(common::JobContext& context, const QString& safetyCopy) override;

private:
    QString m_path;
};

} // namespace kovra::create_report
