#pragma once

#include "libs/data_import/ImportKind.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace kovra::data_import {

// One import as the user asked for it.
struct ImportRequest {
    ImportKind kind = ImportKind::Patients;
    QString file;         // the CSV file, code page 932
    QString backupFolder; // where the copy of the data database goes
    QDateTime now;        // names the copy; the import day and time of surgery rows
};

// What the run asks its caller while it works.
struct ImportQuestions {
    // Whether a copy of the same name may be replaced; false: the import goes on without a copy.
    std::function<bool(const QString& copyPath)> replaceCopy = [](const QString&) {
        return true;
    };
    // Progress in bytes of the file; false cancels the import, and nothing is stored.
    std::function<bool(qint64 done, qint64 total)> progress = [](qint64, qint64) {
        return true;
    };
};

struct ImportOutcome {
    enum class Result { Imported, Refused, Cancelled };
    Result result = Result::Refused;
    int rows = 0;         // rows stored
    QString copyPath;     // the copy made before the import; empty when it was skipped
    QString refusalTitle; // why nothing was stored, for a Refused result
    QString refusal;
};

// sub_import, also behind `kovra-admin import`: checks the file's layout, copies the data database to
// the backup folder, then stores every row in one transaction on a connection of its own; the first
// row with errors (refused with "Line:" and its messages), a cancel or any failure rolls everything
// back, including the emptying of a table that the kind replaces whole. Throws Failure for a file that
// can't be read as code page 932 CSV and for a value the table can't take (named with its row).
ImportOutcome sub_import(const QString& dataFile, const ImportRequest& request,
                         const ImportQuestions& questions = {});

// After a completed import: the file's folder (with "/") and the backup folder are offered next time.
void rememberImport(const QString& workstationFile, const ImportRequest& request);

} // namespace kovra::data_import
