/*
 * Runs one SQL statement repeatedly, on one of two paths that the constructor chooses. With
 * m_server set, the bind methods collect values in m_serverValues and run() sends them through the
 * connection; otherwise they bind straight to the SQLite statement. bind() picks the binding by
 * the value's type. Text is written into the buffer from textBuffer() and then handed over by
 * bindTextBuffer(), in that order, because SQLite reads it in place. Indexes count from 0 here but
 * from 1 in SQLite, hence each index + 1.
 */
#include "db/PreparedStatement.h"

#include "base/DiskFull.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Dialect.h"
#include "db/SqliteHandle.h"

#include <algorithm>
#include <sqlite3.h>
#include <utility>

namespace kovra::db {

PreparedStatement::PreparedStatement(Connection& data, const QString& sql)
    : m_sql(sql)
{
    if (data.engine() == Engine::Postgres) {
        m_server = &data;
        m_serverQuery = data.prepare(sql);
        return;
    }
    m_database = sqliteHandle(data);
    const QByteArray text = sql.toUtf8();
    const int status =
        sqlite3_prepare_v2(m_database, text.constData(), int(text.size()), &m_statement, nullptr);
    // The destructor doesn't run when the constructor throws, but nothing leaks: SQLite leaves the
    // statement null when preparing fails.
    if (status != SQLITE_OK)
        fail(status);
    // One buffer for each placeholder. The size never changes afterwards, so at() throws for a
    // text index outside the statement.
    m_texts.resize(size_t(sqlite3_bind_parameter_count(m_statement)));
}

PreparedStatement::~PreparedStatement()
{
    // Finalizing a null pointer does nothing, which covers the server path and moved-from objects.
    sqlite3_finalize(m_statement);
}

// The pointers are set to null in `other` so that only one object finalizes the statement. Moving
// the vector keeps the text bytes at their addresses, which SQLite may still be reading from.
PreparedStatement::PreparedStatement(PreparedStatement&& other) noexcept
    : m_server(std::exchange(other.m_server, nullptr))
    , m_serverQuery(std::move(other.m_serverQuery))
    , m_serverValues(std::move(other.m_serverValues))
    , m_database(std::exchange(other.m_database, nullptr))
    , m_statement(std::exchange(other.m_statement, nullptr))
    , m_sql(std::move(other.m_sql))
    , m_texts(std::move(other.m_texts))
    , m_utf8(std::move(other.m_utf8))
{}

// Swapping hands the old statement, together with the buffers it reads, to `other`, whose
// destructor finalizes it.
PreparedStatement& PreparedStatement::operator=(PreparedStatement&& other) noexcept
{
    std::swap(m_server, other.m_server);
    std::swap(m_serverQuery, other.m_serverQuery);
    std::swap(m_serverValues, other.m_serverValues);
    std::swap(m_database, other.m_database);
    std::swap(m_statement, other.m_statement);
    std::swap(m_sql, other.m_sql);
    std::swap(m_texts, other.m_texts);
    std::swap(m_utf8, other.m_utf8);
    return *this;
}

void PreparedStatement::bindOnServer(int index, const QVariant& value)
{
    // Values may be bound in any order: binding index 2 first makes a list of three, with empty
    // values at 0 and 1.
    if (m_serverValues.size() <= index)
        m_serverValues.resize(index + 1);
    m_serverValues[index] = value;
}

void PreparedStatement::bind(int index, const QVariant& value)
{
    if (m_server) {
        bindOnServer(index, value);
        return;
    }
    // In Qt 6 a QVariant that holds a null QString is not null itself, so it goes on to bindText()
    // and is stored as empty text.
    if (value.isNull()) {
        bindNull(index);
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        bindWholeNumber(index, value.toLongLong());
        return;
    case QMetaType::Double:
        check(sqlite3_bind_double(m_statement, index + 1, value.toDouble()));
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLite must copy these bytes, since the local array is gone before the statement runs.
        check(sqlite3_bind_blob64(m_statement, index + 1, bytes.constData(), sqlite3_uint64(bytes.size()),
                                  SQLITE_TRANSIENT));
        return;
    }
    default:
        bindText(index, value.toString());
        return;
    }
}

void PreparedStatement::bindNull(int index)
{
    if (m_server) {
        bindOnServer(index, QVariant());
        return;
    }
    check(sqlite3_bind_null(m_statement, index + 1));
}

void PreparedStatement::bindWholeNumber(int index, qint64 value)
{
    if (m_server) {
        bindOnServer(index, value);
        return;
    }
    check(sqlite3_bind_int64(m_statement, index + 1, value));
}

void PreparedStatement::bindText(int index, QStringView text)
{
    if (m_server) {
        bindOnServer(index, text.toString());
        return;
    }
    // A UTF-16 unit needs at most three bytes in UTF-8, and a surrogate pair needs four for its
    // two units. Four units thus reserve 12 bytes, and the returned end pointer tells how many
    // were used.
    char* const start = textBuffer(index, text.size() * 3);
    bindTextBuffer(index, m_utf8.appendToBuffer(start, text));
}

void PreparedStatement::bindDate(int index, const QDate& date)
{
    char text[dialect::kDateTextLength];
    // The direct way writes the date's characters without a QString or QVariant. The server and a
    // date that can't be written this way take the general way through bind().
    if (m_server || !dialect::writeDateText(date, text)) {
        bind(index, dialect::dateValue(date));
        return;
    }
    char* const start = textBuffer(index, sizeof text);
    bindTextBuffer(index, std::copy(text, text + sizeof text, start));
}

// The placeholder's buffer with room for `size` bytes. What the engine holds of it is bound again
// right after.
char* PreparedStatement::textBuffer(int index, qsizetype size)
{
    QByteArray& buffer = m_texts.at(size_t(index));
    buffer.resize(size + 1); // never without data: a null pointer would bind null, not the empty text
    return buffer.data();
}

void PreparedStatement::bindTextBuffer(int index, const char* end)
{
    const char* const start = m_texts.at(size_t(index)).constData();
    // The length is that of the text written, since the buffer is usually larger.
    check(sqlite3_bind_text64(m_statement, index + 1, start, sqlite3_uint64(end - start), SQLITE_STATIC,
                              SQLITE_UTF8));
}

void PreparedStatement::run(const QVariantList& values)
{
    for (int index = 0; index < values.size(); ++index)
        bind(index, values[index]);
    if (m_server) {
        m_server->runPrepared(m_serverQuery, m_serverValues);
        return;
    }
    // A single step completes a statement that returns no rows; one that does return rows is
    // stopped at its first.
    const int status = sqlite3_step(m_statement);
    if (status == SQLITE_DONE || status == SQLITE_ROW) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        // Resetting keeps the bound values, so a later run() without values can use them again.
        sqlite3_reset(m_statement);
        return;
    }
    // The message is read before the reset, because a later call on the connection may replace it.
    const QString message = describe(status);
    sqlite3_reset(m_statement);
    throw DbError(message);
}

void PreparedStatement::check(int status) const
{
    if (status != SQLITE_OK)
        fail(status);
}

void PreparedStatement::fail(int status) const
{
    throw DbError(describe(status));
}

QString PreparedStatement::describe(int status) const
{
    // SQLITE_FULL, also as the primary code of an extended one.
    if ((status & 0xff) == SQLITE_FULL)
        return diskFullMessage(QString::fromUtf8(sqlite3_db_filename(m_database, "main")));
    return QString::fromUtf8(sqlite3_errmsg(m_database)) + QStringLiteral(" (%1)\n").arg(status) + m_sql;
}

} // namespace kovra::db
