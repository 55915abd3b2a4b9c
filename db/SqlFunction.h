#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <functional>

struct sqlite3_value;

namespace kovra::db {

class Connection;

// The arguments of one call, read where the engine keeps them: a statement over a million rows makes
// a million calls, and copying every argument into a QVariant first is a good part of its time.
class SqlArguments {
public:
    SqlArguments(sqlite3_value** values, int count)
        : m_values(values)
        , m_count(count)
    {}

    int count() const { return m_count; }
    bool isNull(int index) const;
    // The argument as null, integer, real or text.
    QVariant value(int index) const;
    // The argument as UTF-8 text, empty for null; valid until the function returns.
    QByteArrayView text(int index) const;

private:
    sqlite3_value** m_values;
    int m_count;
};

// A rule of ours that statements on one connection can call by name, so that set-based statements
// (INSERT … SELECT over a million rows) apply the same rule as the program instead of a copy of it in
// SQL. The result is bound as null, integer, real or text; a QByteArray result is UTF-8 text.
using SqlFunction = std::function<QVariant(const SqlArguments& arguments)>;

// Registers `function` under `name` with `argumentCount` arguments for as long as the connection
// lives; registering a name again replaces the function. Throws DbError when the engine refuses.
void registerSqlFunction(Connection& connection, const QString& name, int argumentCount,
                         SqlFunction function);

} // namespace kovra::db
