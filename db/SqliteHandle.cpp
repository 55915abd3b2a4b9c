/*
 * Fetches the raw SQLite handle from Qt's driver; it still belongs to the connection, so callers
 * must not close it.
 */
#include "db/SqliteHandle.h"

#include "db/Connection.h"
#include "db/DbError.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace kovra::db {

sqlite3* sqliteHandle(Connection& connection)
{
    const QVariant handle = connection.database().driver()->handle();
    // The type name is checked before the cast below, which relies on it.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("SQLite の接続ではありません: %1").arg(connection.filePath()));
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace kovra::db
