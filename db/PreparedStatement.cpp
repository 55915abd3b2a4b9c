#include "db/PreparedStatement.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/SqliteHandle.h"

#include <sqlite3.h>
#include <utility>

namespace kovra::db {

PreparedStatement::PreparedStatement(Connection& data, const QString& sql)
    : m_database(sqliteHandle(data))
    , m_sql(sql)
{
    const QByteArray text = sql.toUtf8();
    const int status = sqlite3_prepare_v2(m_database, text.constData(), int(text.size()), &m_statement, nullptr);
    if (status != SQLITE_OK)
        fail(status);
}

PreparedStatement::~PreparedStatement()
{
    sqlite3_finalize(m_statement);
}

PreparedStatement::PreparedStatement(PreparedStatement&& other) noexcept
    : m_database(std::exchange(other.m_database, nullptr))
    , m_statement(std::exchange(other.m_statement, nullptr))
    , m_sql(std::move(other.m_sql))
{}

PreparedStatement& PreparedStatement::operator=(PreparedStatement&& other) noexcept
{
    std::swap(m_database, other.m_database);
    std::swap(m_statement, other.m_statement);
    std::swap(m_sql, other.m_sql);
    return *this;
}

void PreparedStatement::bind(int index, const QVariant& value)
{
    const int position = index + 1;
    int status = SQLITE_OK;
    if (value.isNull()) {
        status = sqlite3_bind_null(m_statement, position);
    } else {
        switch (value.metaType().id()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            status = sqlite3_bind_int64(m_statement, position, value.toLongLong());
            break;
        case QMetaType::Double:
            status = sqlite3_bind_double(m_statement, position, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            status = sqlite3_bind_blob64(m_statement, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                         SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            status = sqlite3_bind_text64(m_statement, position, text.constData(), sqlite3_uint64(text.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    if (status != SQLITE_OK)
        fail(status);
}

void PreparedStatement::run(const QVariantList& values)
{
    for (int index = 0; index < values.size(); ++index)
        bind(index, values[index]);
    const int status = sqlite3_step(m_statement);
    if (status == SQLITE_DONE || status == SQLITE_ROW) {
        sqlite3_reset(m_statement);
        return;
    }
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_database));
    sqlite3_reset(m_statement);
    throw DbError(message + QStringLiteral(" (%1)\n").arg(status) + m_sql);
}

void PreparedStatement::fail(int status) const
{
    throw DbError(QString::fromUtf8(sqlite3_errmsg(m_database)) + QStringLiteral(" (%1)\n").arg(status) + m_sql);
}

} // namespace kovra::db
