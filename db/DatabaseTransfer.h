#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace kovra::db {

class Connection;

// Moves a whole data database from one engine to the other (a file to a server and back): the target is
// a database without tables, the layout is created there and every row copied, all in one transaction.
namespace transfer {

struct TableCount {
    QString table;
    qint64 rows = 0;
};

// Refuses a target that already holds tables, naming it: a transfer never mixes two databases.
void requireEmpty(Connection& target);

// Creates the layout in `target` and copies every table of `source`, read as one snapshot, into it in
// one transaction, then checks each table's row count against the source; generated keys continue
// after the largest copied one. Returns the counts. `progress` is told each table as it starts. Nothing is
// left in target when it throws.
QList<TableCount> copyAll(Connection& source, Connection& target,
                          const std::function<void(const QString& table)>& progress = {});

// Replaces every row of `target` by the rows of `source`, a database of the same layout, in one write
// transaction (joining the caller's); generated keys continue after the largest copied one. Throws, with
// nothing changed, when a table's columns or count differ.
void replaceRows(Connection& source, Connection& target);

// copyAll into a new data database file at `filePath`, as schema::createFile makes files: readable by
// its owner only, there only once complete, never over a file that holds anything.
QList<TableCount> copyIntoNewFile(Connection& source, const QString& filePath,
                                  const std::function<void(const QString& table)>& progress = {});

} // namespace transfer
} // namespace kovra::db
