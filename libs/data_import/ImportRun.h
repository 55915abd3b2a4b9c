#pragma once

#include "libs/common/Job.h"
#include "libs/data_import/ImportKind.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace kovra::db {
class Connection;
}

namespace kovra::data_import {

// One import as the user asked for it.
struct ImportRequest {
    ImportKind kind = ImportKind::Patients;
    QString file;         // the CSV file, code page 932
    QString backupFolder; // where the copy of the data database goes
};

// The paths checked before anything else, by the screen before it asks and by the job: the file and
// the backup folder must exist.
std::optional<QString> importPathRefusal(const ImportRequest& request);

// The file's layout, checked before the copy of the data database is taken: its number of columns (a
// file of 0 bytes has none), at least one row, and unique keys in a file that replaces a whole table.
// Throws Failure for a file that can't be read as code page 932 CSV.
std::optional<common::JobOutcome> importFileRefusal(const ImportRequest& request);

// Stores every row of a checked file in one transaction on `data`; the first row with errors
// (refused with "Line:" and its messages), a cancel or any failure rolls everything back, including
// the emptying of a table that the kind replaces whole. `now` is the import day and time of surgery
// rows; `progress` counts bytes of the file. Throws Failure for a value the table can't take (named
// with its row).
common::JobOutcome storeImportRows(db::Connection& data, const ImportRequest& request, const QDateTime& now,
                                   const common::Progress& progress);

// The message of a completed import: "データ取込が完了しました。", the rows stored and where the copy of
// the data database taken before went.
QString completionMessage(const common::JobOutcome& outcome);

// After a completed import: the file's folder (with "/") and the backup folder are offered next time.
void rememberImport(const QString& workstationFile, const ImportRequest& request);

} // namespace kovra::data_import
