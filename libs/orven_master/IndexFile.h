#pragma once

#include "db/BenchmarkKinds.h"
#include "libs/common/Job.h"

#include <QDateTime>
#include <QString>
#include <optional>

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

// The refusal of a file before anything is read into the database: a heading line of another number
// of fields ("形式が異なります。", a file of 0 bytes among them) or no data line
// ("取込み対象の件数が０件です。"), as the data import refuses them. Throws a Failure for a file that can't
// be read.
std::optional<common::JobOutcome> indexFileRefusal(const QString& file);

struct IndexFileLoad {
    int indexKind = kOrvenIndexKind;
    QString file;
    QString source;  // recorded with the load: who published the table, or the file's name
    QString version; // recorded when not empty
    QDateTime loadedAt;
};

// Replaces every M_INDEX row of the kind, whatever its breakdown, by the file's lines as base rows
// (db::kBaseRowDetail), and records the load in M_INDEX_LOAD, all in one transaction; the outcome counts
// the rows stored. For a file that indexFileRefusal has let through (the job checks it first).
// A line with fewer fields has the missing ones null; an empty field, "NA" or "NULL" is null; a yes/no
// field is yes only for "TRUE" or "1". A line with more fields, a value that is not a number for a number
// column, a negative T-time, a rate outside 0 to 100 %, a text longer than its column or a procedure twice
// refuses the load with a message that names the line and field; the stored rows are then as they were.
// Procedure codes that M_OPE lacks are loaded, and named in a warning: no statistics line reads them.
common::JobOutcome loadIndexFile(db::Connection& data, const IndexFileLoad& load);

} // namespace kovra::orven_master
