#pragma once

#include <QList>
#include <QStringList>
#include <QVariantList>

namespace kovra::db {
class Connection;
}

// The list of a master screen: every column of its source view, headed by the column's name.
namespace kovra::master {

// One condition of a list: statement text over fixed column names, and its bound values.
struct Condition {
    QString sql;
    QVariantList values;
};

// The column contains the text as typed: "%" and "_" in it match themselves.
Condition contains(const QString& column, const QString& text);
Condition equals(const QString& column, const QVariant& value);

// SELECT * FROM view, the conditions joined with AND, sorted by the columns named (none: the view's order).
struct ListQuery {
    QString view;
    QList<Condition> conditions;
    QStringList orderBy;
};

struct ListData {
    QStringList headings;
    QList<QStringList> rows; // values as text; null as the empty text
};

ListData readList(db::Connection& data, const ListQuery& query);

} // namespace kovra::master
