#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace kovra::db {

class Connection;

// A rule of ours that statements on one connection can call by name, so that set-based statements
// (INSERT … SELECT over a million rows) apply the same rule as the program instead of a copy of it in
// SQL. Arguments arrive as null, integer, real or text; the result is bound the same way.
using SqlFunction = std::function<QVariant(const QVariantList& arguments)>;

// Registers `function` under `name` with `argumentCount` arguments for as long as the connection
// lives; registering a name again replaces the function. Throws DbError when the engine refuses.
void registerSqlFunction(Connection& connection, const QString& name, int argumentCount, SqlFunction function);

} // namespace kovra::db
