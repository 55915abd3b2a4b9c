/*
 * Keeps the request that the derived report jobs read through request(), and answers for them
 * which screen caption applies and whether the run is refused.
 */
#include "libs/create_report/ReportJob.h"

#include "libs/common/ScreenCatalog.h"
#include "libs/create_report/ReportConditions.h"

namespace kovra::create_report {

ReportJob::ReportJob(const ReportRequest& request)
    : m_request(request)
{}

QString ReportJob::inUseScreen() const
{
    return common::catalogEntry(common::ScreenId::CreateReport).caption;
}

std::optional<common::JobOutcome> ReportJob::refusal(common::JobContext& context)
{
    if (facilityId(context.data, m_request.target).isEmpty())
        return common::JobOutcome::refused(missingFacilityIdMessage(m_request.target),
                                           QStringLiteral("処理確認"));
    // Equal dates pass, so a period of one day is valid. If the ID is missing too, only that is
    // reported.
    if (m_request.from > m_request.to)
        return common::JobOutcome::refused(reversedPeriodRefusal());
    return std::nullopt;
}

} // namespace kovra::create_report
