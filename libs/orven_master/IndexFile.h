#pragma once

#include "db/BenchmarkKinds.h"

#include <QDateTime>
#include <QString>

namespace kovra::db {
class Connection;
}

// The load of a benchmark index file, behind "指標一括取込" and `kovra-admin load-benchmark`.
namespace kovra::orven_master {

// INDEX_KIND of the ORVEN benchmark, the one this screen maintains.
constexpr int kOrvenIndexKind = db::indexKind(db::BenchmarkKind::Orven);

// Comma-separated, code page 932: a heading line, then one procedure per line with the fields OPE_CD,
// OPE_TIME, SIR_FLG, [INDEX-1], INDEX0 … INDEX3, SUM_OPE_CD, ENDOSCOPE_FLG, ENDOSCOPE_INDEX.
constexpr int kIndexFileFields = 11;

// The refusal of a file whose heading line has another number of fields.
QString indexFileFormatRefusal();
// Whether the file's heading line has the 11 fields.
bool indexFileLayoutMatches(const QString& file);

struct IndexFileLoad {
    int indexKind = kOrvenIndexKind;
    QString file;
    QString source;  // recorded with the load: who published the table, or the file's name
    QString version; // recorded when not empty
    QDateTime loadedAt;
};

struct IndexFileOutcome {
    bool formatRefused = false; // the heading line had not 11 fields: nothing was read or written
    int rows = 0;               // rows stored
};

// Replaces every M_INDEX row of the kind, whatever its breakdown, by the file's lines as base rows
// (db::kBaseRowDetail), and records the load in M_INDEX_LOAD, all in one transaction. A line with fewer
// fields has the missing ones null; an empty field, "NA" or "NULL" is null; a yes/no field is yes only for
// "TRUE" or "1". A line with more fields, a value that is not a number for a number column, a
// procedure code that M_OPE lacks or a procedure twice throws a Failure that names the line and
// field; the stored rows are then as they were.
IndexFileOutcome loadIndexFile(db::Connection& data, const IndexFileLoad& load);

} // namespace kovra::orven_master
