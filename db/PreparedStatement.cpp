#include "db/PreparedStatement.h"

#include "db/Connection.h"
#include "db/DbError.h"

#include <QSqlError>

namespace kovra::db {

namespace {

QString describe(const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    return (error.databaseText().isEmpty() ? error.text() : error.databaseText()) + QStringLiteral("\n") +
           query.lastQuery();
}

} // namespace

QSqlQuery prepare(Connection& data, const QString& sql)
{
    QSqlQuery query(data.database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError(describe(query));
    return query;
}

void run(QSqlQuery& query, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    if (!query.exec())
        throw DbError(describe(query));
}

} // namespace kovra::db
