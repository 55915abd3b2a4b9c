#pragma once

#include <QStringList>

namespace kovra::db {

// Splits a script of our own schema or content into statements: semicolons end a statement
// unless they stand inside a quoted text; "--" comments are dropped.
QStringList sqlStatements(const QString& script);

} // namespace kovra::db
