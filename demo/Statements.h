#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace kovra::db {
class Connection;
}

namespace kovra::demo {

// The empty text and the null value as demo rows write them.
inline const QVariant kEmpty = QStringLiteral("");
inline const QVariant kNull = QVariant(QMetaType(QMetaType::QString));

// A statement prepared once and run for many rows; a failure is a database failure that names the
// statement.
QSqlQuery prepare(db::Connection& data, const QString& sql);
// Binds `values` in order (none: the values bound before stay) and runs the statement.
void run(QSqlQuery& query, const QVariantList& values = {});

} // namespace kovra::demo
