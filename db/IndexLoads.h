#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace kovra::db {

class Connection;

// The record of where the benchmark rows (M_INDEX) of a kind came from: one M_INDEX_LOAD row per
// load of an index file. The loads write it inside their own transaction, so that the record and the
// rows it describes are committed together.
namespace index_loads {

struct IndexLoad {
    int indexKind = 0;
    QString source;  // who published the table, or the file it came from
    QString version; // empty when none was given
    QDateTime loadedAt;
    int rows = 0;
};

void record(Connection& data, const IndexLoad& load);

// The last load of the kind; nothing when its rows were never loaded from a file.
std::optional<IndexLoad> latest(Connection& data, int indexKind);

} // namespace index_loads
} // namespace kovra::db
