#pragma once

#include "libs/system_setting/OldRow.h"
#include "libs/system_setting/PreviousGenerationImport.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <vector>

namespace kovra::system_setting::previous_generation {

// Thrown when the progress callback cancels the import.
struct Cancelled {};

// Reads the old tables for one import run: checks their columns, reports progress in rows read
// over all the tables the run reads, and tallies what each table gave.
class OldTableReader {
public:
    // Counts the rows of `tables` for the progress total.
    OldTableReader(OldSource& source, const QStringList& tables, const PreviousGenerationProgress& progress);

    // Calls `take` with every row of `table` in stored order, after checking that it has the `needed`
    // columns; returns the number of rows.
    int scan(const QString& table, const QString& keyColumn, const QStringList& needed,
             const std::function<void(OldRow&& row)>& take);

    // The rows of `table` kept, in stored order.
    std::vector<OldRow> read(const QString& table, const QString& keyColumn, const QStringList& needed);

    // The same in order of the key column.
    std::vector<OldRow> readByKey(const QString& table, const QString& keyColumn, const QStringList& needed);

    // Throws Cancelled when the callback says so.
    void report();

    void count(const QString& table, int rows) { m_taken.append({table, rows}); }
    const QList<TakenRows>& taken() const { return m_taken; }

private:
    OldSource& m_source;
    const PreviousGenerationProgress& m_progress;
    qint64 m_done = 0;
    qint64 m_total = 0;
    QList<TakenRows> m_taken;
};

} // namespace kovra::system_setting::previous_generation
