#pragma once

#include "libs/system_setting/OldSource.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kovra::db {
class Connection;
} // namespace kovra::db

namespace kovra::system_setting {

// The rows of one table of ours: as many as the file holds, and as many as the data database holds
// once they are stored (the rows it keeps of its own included).
struct CopiedTable {
    QString table;
    qint64 fileRows = 0;
    qint64 storedRows = 0;
};

// What to do when the data database holds surgery records already.
enum class StoredRecords { Refuse, Replace };

// The tables of ours that `source` holds, in the order the import stores them; names are matched
// without regard to case, as Access does. Throws Failure, naming the file and the tables looked for,
// when it holds none of them.
QStringList currentGenerationTables(OldSource& source);

// Throws Failure when `data` holds surgery records and `stored` is Refuse.
void requireReplaceableRecords(db::Connection& data, StoredRecords stored);

// A data database of this system kept in another engine (an Access file with our own table names)
// brought into `data` in one transaction: every table of ours the file holds replaces that table's
// rows, with the record numbers and every column present on both sides as they are; columns the file
// lacks get their empty value. The installation's own rows stay: the data version in M_SYSTEM and the
// built-in administrator in M_USER (the file's copies of them are left out). The lock tables are
// not taken: their rows belong to the workstations of the file's installation. Each table's row count
// is checked once it is stored. A value a column can't take (a text longer than the column, a value of
// another type, a date that is not a date, a key stored twice) throws Failure naming the table, the
// row's key and the column; nothing is stored then.
QList<CopiedTable> importCurrentGeneration(db::Connection& data, OldSource& source, StoredRecords stored);

} // namespace kovra::system_setting
