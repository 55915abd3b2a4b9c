#include "libs/master/ListQuery.h"

#include "db/Connection.h"

#include <QSqlRecord>

namespace kovra::master {

namespace {

QString quoted(const QString& column)
{
    return u'"' + column + u'"';
}

QString escapedForLike(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return escaped;
}

} // namespace

Condition contains(const QString& column, const QString& text)
{
    return {quoted(column) + QStringLiteral(" LIKE ? ESCAPE '\\'"),
            {QStringLiteral("%") + escapedForLike(text) + QStringLiteral("%")}};
}

Condition equals(const QString& column, const QVariant& value)
{
    return {quoted(column) + QStringLiteral(" = ?"), {value}};
}

ListData readList(db::Connection& data, const ListQuery& query)
{
    QString sql = QStringLiteral("SELECT * FROM ") + query.view;
    QStringList where;
    QVariantList values;
    for (const Condition& condition : query.conditions) {
        where << condition.sql;
        values += condition.values;
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!query.orderBy.isEmpty()) {
        QStringList order;
        for (const QString& column : query.orderBy)
            order << quoted(column);
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    }

    QSqlQuery result = data.exec(sql, values);
    ListData list;
    const QSqlRecord record = result.record();
    for (int column = 0; column < record.count(); ++column)
        list.headings << record.fieldName(column);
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
