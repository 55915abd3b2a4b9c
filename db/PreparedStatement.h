#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace kovra::db {

class Connection;

// A statement prepared once and run for many rows (demo data, imports); a failure is a DbError that
// names the statement.
QSqlQuery prepare(Connection& data, const QString& sql);
// Binds `values` in order (none: the values bound before stay) and runs the statement.
void run(QSqlQuery& query, const QVariantList& values = {});

} // namespace kovra::db
