/*
 * Lets SQL statements call C++ functions. registerSqlFunction() hands SQLite a heap copy of the
 * function; for each call SQLite runs call(), which wraps the raw arguments, invokes the function
 * and passes its result to setResult(). SQLite owns the copy and frees it through destroy().
 */
#include "db/SqlFunction.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/SqliteHandle.h"

#include <sqlite3.h>

// SQLite's application-defined functions, reached through the handle that Qt's driver exposes. The
// driver and this file share the system's SQLite library.
namespace kovra::db {

namespace {

void setResult(sqlite3_context* context, const QVariant& result)
{
    // Tested before the type, since a null variant can still carry one, such as a null integer.
    if (result.isNull()) {
        sqlite3_result_null(context);
        return;
    }
    switch (result.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        sqlite3_result_int64(context, result.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_result_double(context, result.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray text = result.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes before returning; `text` is gone when this
        // block ends.
        sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray text = result.toString().toUtf8();
        sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

void call(sqlite3_context* context, int count, sqlite3_value** values)
{
    const auto& function = *static_cast<SqlFunction*>(sqlite3_user_data(context));
    // An exception must not travel through SQLite's C code, so it is turned into a statement error
    // here.
    try {
        setResult(context, function(SqlArguments(values, count)));
    } catch (const std::exception& error) {
        // The statement fails with the rule's message; nothing of it is kept.
        sqlite3_result_error(context, error.what(), -1);
    }
}

void destroy(void* function)
{
    delete static_cast<SqlFunction*>(function);
}

} // namespace

bool SqlArguments::isNull(int index) const
{
    return sqlite3_value_type(m_values[index]) == SQLITE_NULL;
}

QVariant SqlArguments::value(int index) const
{
    sqlite3_value* value = m_values[index];
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_NULL:
        return QVariant();
    // Blobs end up here as well and are read as UTF-8 text.
    default:
        return QVariant(QString::fromUtf8(text(index)));
    }
}

QByteArrayView SqlArguments::text(int index) const
{
    // The text first, then its length: asking for the text may convert the value.
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_value_text(m_values[index]));
    return QByteArrayView(utf8, sqlite3_value_bytes(m_values[index]));
}

void registerSqlFunction(Connection& connection, const QString& name, int argumentCount, SqlFunction function)
{
    sqlite3* database = sqliteHandle(connection);
    // Allocated because SQLite keeps the pointer long after this call returns.
    auto* owned = new SqlFunction(std::move(function));
    // SQLITE_DETERMINISTIC promises the same result for the same arguments, so a registered
    // function must not depend on time or changing state. If registration fails, SQLite calls
    // destroy() itself; deleting `owned` here would free it twice.
    const int status = sqlite3_create_function_v2(database, name.toUtf8().constData(), argumentCount,
                                                  SQLITE_UTF8 | SQLITE_DETERMINISTIC, owned, &call, nullptr,
                                                  nullptr, &destroy);
    if (status != SQLITE_OK)
        throw DbError(QStringLiteral("関数 %1 を登録できません: %2")
                          .arg(name, QString::fromUtf8(sqlite3_errstr(status))));
}

} // namespace kovra::db
