#pragma once

#include "base/Failure.h"
#include "libs/create_report/ReportTarget.h"

#include <QString>
#include <QStringList>

namespace kovra::db {
class Connection;
} // namespace kovra::db

namespace kovra::create_report {

// A report file that could not be written: a value code page 932 cannot hold (the message names the
// record and the field) or a folder that can't be written. Nothing was left at the target then.
class ReportFileError : public Failure {
public:
    using Failure::Failure;
};

// The columns of the target's stored query in the order of the layout's fields, after the version.
QStringList reportColumns(ReportLayout layout);

// sub_csv once the path is chosen, also behind `kovra-admin report`: one line per operation of the
// period whose patient is in M_PREF, by operation date and record number, in code page 932 with TAB
// and CR LF. The whole text is encoded before the file is written beside the target and renamed into
// place. Returns the number of lines. Throws ReportFileError as described there.
int writeReportFile(db::Connection& data, const ReportRequest& request, const QString& path);

} // namespace kovra::create_report
