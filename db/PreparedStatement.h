#pragma once

#include <QByteArray>
#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QStringEncoder>
#include <QStringView>
#include <QVariant>
#include <QVariantList>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kovra::db {

class Connection;

// A statement prepared once and run for many rows (demo data, imports), on SQLite's own API: Qt SQL's
// positional binding builds a placeholder name per value, which costs more than the row's write. On a
// server it is a statement that Qt SQL prepared there, run once per row. It runs inside the
// connection's transactions. A failure is a DbError that names the statement. The statement must not
// outlive its connection.
class PreparedStatement {
public:
    PreparedStatement(Connection& data, const QString& sql);
    ~PreparedStatement();
    PreparedStatement(PreparedStatement&& other) noexcept;
    PreparedStatement& operator=(PreparedStatement&& other) noexcept;
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Binds the value of placeholder `index` (from 0) for the next run: null, a whole number, a yes/no
    // (1 or 0), a decimal, bytes, or text (anything else is bound as its text).
    void bind(int index, const QVariant& value);
    // The same without a QVariant, for rows whose columns are known by type.
    void bindNull(int index);
    void bindWholeNumber(int index, qint64 value);
    void bindText(int index, QStringView text);
    // A date as the data database stores dates (db/Dialect); null for an invalid date.
    void bindDate(int index, const QDate& date);
    // Binds `values` in order (none: the values bound before stay) and runs the statement once.
    void run(const QVariantList& values = {});

private:
    char* textBuffer(int index, qsizetype size);
    void bindTextBuffer(int index, const char* end);
    void check(int status) const;
    [[noreturn]] void fail(int status) const;
    // The failure's text: the full disk in plain words, or the engine's message with the statement.
    QString describe(int status) const;

    // The server's path: the values are collected and sent with each run.
    void bindOnServer(int index, const QVariant& value);

    Connection* m_server = nullptr;
    QSqlQuery m_serverQuery;
    QVariantList m_serverValues;

    sqlite3* m_database = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    QString m_sql;
    // The text bound to each placeholder, kept until it is bound again: the engine reads it in place
    // instead of copying it, and the memory serves the next rows.
    std::vector<QByteArray> m_texts;
    QStringEncoder m_utf8{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
};

} // namespace kovra::db
