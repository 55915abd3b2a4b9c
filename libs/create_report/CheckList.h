#pragma once

#include "libs/create_report/CheckRow.h"
#include "libs/create_report/CheckSettings.h"
#include "libs/create_report/ReportLayout.h"

#include <QString>
#include <QStringList>

namespace kovra::create_report {

// Every message the record breaks, in rule order; empty when the record may be reported.
QStringList check_list(const CheckRow& row, const CheckSettings& settings, ReportLayout layout);

// The error text of a record as the error list and window show it: the messages joined by line feeds.
QString errorText(const QStringList& messages);

// The error text of a record number that has no stored record.
QString missingRecordText(int recordNumber);

} // namespace kovra::create_report
