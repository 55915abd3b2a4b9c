/*
 * Feeds the rows of the old tables to the import as OldRow objects while keeping one running row
 * count for progress. The constructor adds up the total, and scan() does the reading for both
 * read() and readByKey(). Cancelling works by exception: report() throws from inside the source's
 * row loop, so the caller must be ready for Cancelled during any read.
 */
#include "libs/system_setting/OldTableReader.h"

#include "base/Failure.h"
#include "libs/system_setting/OldSource.h"

#include <algorithm>
#include <memory>

namespace kovra::system_setting::previous_generation {

namespace {

// Rows read between two progress reports.
constexpr qint64 kProgressEvery = 500;

} // namespace

OldTableReader::OldTableReader(OldSource& source, const QStringList& tables,
                               const PreviousGenerationProgress& progress)
    : m_source(source)
    , m_progress(progress)
{
    // The list should name each table the run scans, once per scan, or the rows done won't end at
    // the total.
    for (const QString& table : tables)
        m_total += m_source.rowCount(table);
}

int OldTableReader::scan(const QString& table, const QString& keyColumn, const QStringList& needed,
                         const std::function<void(OldRow&& row)>& take)
{
    // All rows of the scan share this one shape, so a kept row costs its values and a pointer, and
    // stays usable after scan() returns.
    auto shape = std::make_shared<TableShape>();
    shape->table = table;
    shape->keyColumn = keyColumn;
    const QStringList columns = m_source.columnNames(table);
    for (int i = 0; i < columns.size(); ++i)
        shape->positions.insert(columns[i], i);
    // Checked before the first row because OldRow::value() looks positions up with a default of 0:
    // an unknown column would silently read the first one.
    for (const QString& column : needed) {
        if (!shape->positions.contains(column))
            throw Failure(QStringLiteral("旧データの表「%1」に列 [%2] がありません。").arg(table, column));
    }
    int rows = 0;
    m_source.readRows(table, [&](const QVariantList& values) {
        take(OldRow(shape, values));
        ++rows;
        if (++m_done % kProgressEvery == 0)
            report();
    });
    // Reports the rows since the last full 500 too: a first table of 1200 rows reports at 500,
    // 1000 and 1200. An empty table also gives one chance to cancel.
    report();
    return rows;
}

std::vector<OldRow> OldTableReader::read(const QString& table, const QString& keyColumn,
                                         const QStringList& needed)
{
    std::vector<OldRow> rows;
    scan(table, keyColumn, needed, [&](OldRow&& row) { rows.push_back(std::move(row)); });
    return rows;
}

std::vector<OldRow> OldTableReader::readByKey(const QString& table, const QString& keyColumn,
                                              const QStringList& needed)
{
    std::vector<OldRow> rows = read(table, keyColumn, needed);
    // A stable sort leaves rows of equal key in stored order, so when they are merged by key the
    // later stored one still wins.
    std::stable_sort(rows.begin(), rows.end(), [](const OldRow& left, const OldRow& right) {
        return keyBefore(left.key(), right.key());
    });
    return rows;
}

void OldTableReader::report()
{
    // Without a callback the import can't be cancelled; with one, a false result cancels it.
    if (m_progress && !m_progress(m_done, m_total))
        throw Cancelled{};
}

} // namespace kovra::system_setting::previous_generation
