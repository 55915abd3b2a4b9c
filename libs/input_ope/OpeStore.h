#pragma once

#include "libs/input_ope/CodeLists.h"
#include "libs/input_ope/FreeItemDefinitions.h"
#include "libs/input_ope/OpeForm.h"
#include "libs/input_ope/RecordContext.h"
#include "libs/input_ope/RecordId.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace kovra::db {
class Connection;
}

// Storing the surgery record screen's form as one T_OPE row, and reading it back.
namespace kovra::input_ope {

struct SavedRecord {
    qint64 opeNo = 0;
    QString opeId;
};

// A new record: draws the next record ID of the month of `now` and inserts the row in one write
// transaction, so that two workstations saving at once never get the same ID.
SavedRecord insertRecord(db::Connection& data, const OpeForm& form, const FreeItemDefinitions& definitions,
                         const RecordContext& record, const QDateTime& now);

// A stored record: rewrites every column but the record number and the record ID. The hospital IDs
// are the record's own (`record`), not the present settings.
void updateRecord(db::Connection& data, const OpeForm& form, const FreeItemDefinitions& definitions,
                  const RecordContext& record, const QDateTime& now);

void deleteRecord(db::Connection& data, qint64 opeNo);

// A stored value that no longer fits its field, as the screen reports it while loading.
struct LoadMessage {
    QString title;
    QString text;
    bool operator==(const LoadMessage&) const = default;
};

struct LoadedRecord {
    OpeForm form; // the patient's shown fields are left to "選択"
    RecordContext record;
    QList<LoadMessage> messages; // in the order the screen shows them
};

// Reads the stored record into the form. A code that is not in its list, or a date that can't be
// read, leaves its field empty and adds a message. Nothing when the row is gone.
std::optional<LoadedRecord> loadRecord(db::Connection& data, qint64 opeNo, const CodeLists& lists,
                                       const FreeItemDefinitions& definitions);

} // namespace kovra::input_ope
