/*
 * Keeps a log of index loads in M_INDEX_LOAD: record appends a row and latest reads back the
 * newest one of a kind. An empty version is stored as null and comes back as an empty string.
 */
#include "db/IndexLoads.h"

#include "db/Connection.h"
#include "db/Dialect.h"

namespace kovra::db::index_loads {

void record(Connection& data, const IndexLoad& load)
{
    data.exec(QStringLiteral("INSERT INTO M_INDEX_LOAD (INDEX_KIND, SOURCE, VERSION, LOADED_AT, ROW_COUNT) "
                             "VALUES (?, ?, ?, ?, ?)"),
              {load.indexKind, load.source, load.version.isEmpty() ? QVariant() : QVariant(load.version),
               dialect::dateTimeValue(load.loadedAt), load.rows});
}

std::optional<IndexLoad> latest(Connection& data, int indexKind)
{
    // LOAD_NO, which record leaves to the database, decides which load is newest, not LOADED_AT.
    QSqlQuery query =
        data.exec(QStringLiteral("SELECT SOURCE, VERSION, LOADED_AT, ROW_COUNT FROM M_INDEX_LOAD "
                                 "WHERE INDEX_KIND = ? ORDER BY LOAD_NO DESC LIMIT 1"),
                  {indexKind});
    if (!query.next())
        return std::nullopt;
    return IndexLoad{indexKind, query.value(0).toString(), query.value(1).toString(),
                     dialect::toDateTime(query.value(2)), query.value(3).toInt()};
}

} // namespace kovra::db::index_loads
