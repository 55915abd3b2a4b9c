#pragma once

#include "libs/create_report/ReportLayout.h"

#include <QDate>
#include <QString>
#include <optional>

namespace kovra::db {
class Connection;
} // namespace kovra::db

namespace kovra::create_report {

// The surveillance service a report file is for, in the order the target drop-down lists them.
enum class ReportTarget { Orven, Janis };

// "ORVEN" or "JANIS": as the drop-down, the messages and the command line name it.
QString targetName(ReportTarget target);
std::optional<ReportTarget> targetNamed(const QString& name);

// "V301" or "V300": the first field of every line.
QString layoutName(ReportLayout layout);
std::optional<ReportLayout> layoutNamed(const QString& name);

// The hospital's facility ID at the service (ORVEN_CD or JANIS_CD); empty when it is not set.
QString facilityId(db::Connection& data, ReportTarget target);

// The message when the facility ID of the target is not set.
QString missingFacilityIdMessage(ReportTarget target);

// sub_change_sihyo: the file name proposed for a facility ID, the ID followed by the year and month
// the program was started in (YYYYMM), without extension.
QString proposedFileName(const QString& facilityId, const QDate& startedOn);

// What one report run covers: the operations of the period, both ends included.
struct ReportRequest {
    ReportTarget target = ReportTarget::Orven;
    ReportLayout layout = ReportLayout::V301;
    QDate from;
    QDate to;
};

} // namespace kovra::create_report
