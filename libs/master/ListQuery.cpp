/*
 * Turns a ListQuery into one SELECT and copies the whole result into text, so the list no longer
 * depends on the open statement. Condition values travel apart from the statement text, but the
 * view name is inserted as it stands and must therefore be fixed by the program.
 */
#include "libs/master/ListQuery.h"

#include "db/Connection.h"
#include "db/Sql.h"

#include <QSqlRecord>

namespace kovra::master {

ListData readList(db::Connection& data, const ListQuery& query)
{
    const db::sql::Condition where = db::sql::where(query.conditions);
    QString sql = QStringLiteral("SELECT * FROM ") + query.view + where.sql;
    if (!query.orderBy.isEmpty()) {
        QStringList order;
        for (const QString& column : query.orderBy)
            order << db::sql::quoted(column);
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    }

    QSqlQuery result = data.exec(sql, where.values);
    ListData list;
    // Taken before the first next(): the record describes the columns even when no row matches, so
    // an empty list still gets its headings.
    const QSqlRecord record = result.record();
    for (int column = 0; column < record.count(); ++column)
        list.headings << db::sql::columnName(record, column);
    while (result.next()) {
        QStringList row;
        row.reserve(record.count());
        for (int column = 0; column < record.count(); ++column)
            row << result.value(column).toString();
        list.rows << row;
    }
    return list;
}

} // namespace kovra::master
