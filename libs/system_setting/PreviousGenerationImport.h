#pragma once

#include "libs/system_setting/OldSource.h"

#include <QList>
#include <QString>
#include <functional>

namespace kovra::db {
class Connection;
} // namespace kovra::db

namespace kovra::system_setting {

// The rows taken from one table of the old file.
struct TakenRows {
    QString oldTable;
    int rows = 0;
};

struct PreviousGenerationOutcome {
    bool cancelled = false; // nothing was stored
    QList<TakenRows> taken; // in the order the tables were read; empty after a cancel
};

// Progress in rows of the old file read so far; false cancels the import, and nothing is stored.
using PreviousGenerationProgress = std::function<bool(qint64 done, qint64 total)>;

// Whether a chosen path names the previous generation's data file.
bool isPreviousGenerationFileName(const QString& path);

// Refuses, naming the file and the table, a source that lacks one of the tables the import reads.
void requirePreviousGenerationTables(OldSource& source);

// The import of the previous generation's data: its settings, code lists, free item definitions and
// list choices, its masters merged by key and its surgery records in place of all present ones,
// numbered from 1 in their old order, in one transaction on `data`. A value the new database can't
// take (a missing column, a value of another type, a date that is not a date, a text longer than the
// new column) throws Failure naming the table, the row's key and the column; nothing is stored then,
// nor after a cancel.
PreviousGenerationOutcome importPreviousGeneration(db::Connection& data, OldSource& source,
                                                   const PreviousGenerationProgress& progress = {});

} // namespace kovra::system_setting
