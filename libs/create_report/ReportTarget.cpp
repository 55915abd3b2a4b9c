/*
 * Translates targets and layouts to their names and back, and supplies the facility ID, the text
 * for a missing one and the proposed file name.
 */
#include "libs/create_report/ReportTarget.h"

#include "db/Settings.h"

namespace kovra::create_report {

QString targetName(ReportTarget target)
{
    return target == ReportTarget::Janis ? QStringLiteral("JANIS") : QStringLiteral("ORVEN");
}

// Compares with targetName, so both directions share one spelling. The match is exact: "janis"
// finds nothing. A new target must also join the list in the loop.
std::optional<ReportTarget> targetNamed(const QString& name)
{
    for (ReportTarget target : {ReportTarget::Orven, ReportTarget::Janis}) {
        if (targetName(target) == name)
            return target;
    }
    return std::nullopt;
}

QString layoutName(ReportLayout layout)
{
    // Every value but V300 is named V301.
    return layout == ReportLayout::V300 ? QStringLiteral("V300") : QStringLiteral("V301");
}

std::optional<ReportLayout> layoutNamed(const QString& name)
{
    for (ReportLayout layout : {ReportLayout::V301, ReportLayout::V300}) {
        if (layoutName(layout) == name)
            return layout;
    }
    return std::nullopt;
}

QString facilityId(db::Connection& data, ReportTarget target)
{
    return db::hospitalSetting(data, target == ReportTarget::Janis ? db::system_key::kJanisCd
                                                                   : db::system_key::kOrvenCd);
}

QString missingFacilityIdMessage(ReportTarget target)
{
    return targetName(target) + QStringLiteral("IDが設定されていません。") +
           QStringLiteral("\n『システム設計』から設定して下さい。");
}

QString proposedFileName(const QString& facilityId, const QDate& startedOn)
{
    // ID "123" and a start on 5 March 2024 give "123202403".
    return facilityId + startedOn.toString(QStringLiteral("yyyyMM"));
}

} // namespace kovra::create_report
