#pragma once

#include "db/Sql.h"

#include <QList>
#include <QStringList>

namespace kovra::db {
class Connection;
}

// The list of a master screen: every column of its source view, headed by the column's name.
namespace kovra::master {

// The master screens build their list conditions with the shared statement pieces.
using db::sql::Condition;
using db::sql::contains;
using db::sql::equals;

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
