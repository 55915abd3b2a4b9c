/*
 * Creates the database files and their tables from SQL scripts, and reads table structure back
 * from open connections. createFile() provides a private file and runs a fill callback on it;
 * createDataDatabase() and createWorkstationDatabase() differ only in that callback.
 * fillDataDatabase() needs just an open connection, so it serves SQLite and PostgreSQL alike. The
 * column queries take their SQL from the dialect, which yields the name first and the declared
 * type second on either engine.
 */
#include "db/Schema.h"

#include "base/PrivateFile.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Dialect.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

namespace kovra::db::schema {

namespace {

QString script(const QString& name)
{
    // The path starts with ":/", so the scripts are read from the resources built into the
    // program, not from the disk.
    QFile file(QStringLiteral(":/kovra/sql/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("スキーマスクリプトがありません: %1").arg(name));
    return QString::fromUtf8(file.readAll());
}

void fillFile(const QString& filePath, const std::function<void(Connection&)>& fill)
{
    // The connection lives only within this function, so it is gone before createFile() renames or
    // removes the file.
    Connection connection(filePath, Connection::Mode::Create);
    fill(connection);
}

} // namespace

void createFile(const QString& filePath, const std::function<void(Connection& database)>& fill)
{
    const QFileInfo existing(filePath);
    if (existing.exists() && existing.size() == 0) {
        // An empty file is no database yet (a copy that failed, or a file an administrator prepared
        // with the folder's owner and group): it is filled where it stands, and a failure leaves it
        // empty again.
        withholdFromOthers(filePath);
        fillFile(filePath, fill);
        return;
    }
    if (existing.exists())
        throw DbError(QStringLiteral("ファイルが既にあります: %1").arg(filePath));
    const QString partial = filePath + QStringLiteral(".partial");
    // A creation that was cut short may have left a partial file, and createPrivateFile() would
    // refuse to create over it.
    QFile::remove(partial);
    try {
        createPrivateFile(partial);
        fillFile(partial, fill);
    } catch (...) {
        // Removes the half-filled file whatever was thrown, then passes the original exception on.
        QFile::remove(partial);
        throw;
    }
    // QFile::rename() doesn't overwrite, so a file that has appeared at `filePath` since the check
    // above is kept and the creation fails.
    if (!QFile::rename(partial, filePath)) {
        QFile::remove(partial);
        throw DbError(QStringLiteral("ファイルを作成できません: %1").arg(filePath));
    }
}

void createDataTables(Connection& data)
{
    if (data.engine() == Engine::Postgres) {
        // The server's types, and the functions that give the shared views what SQLite has built in.
        data.execScript(script(QStringLiteral("postgresql/data_schema.sql")));
        data.execScript(script(QStringLiteral("postgresql/data_functions.sql")));
    } else {
        data.execScript(script(QStringLiteral("data_schema.sql")));
    }
    // The views come last: they read the tables and, on the server, also call the functions
    // created just before.
    data.execScript(script(QStringLiteral("data_views.sql")));
}

void fillDataDatabase(Connection& data, DataContent content)
{
    // The tables must exist before the content script fills them, so both run in this order within
    // one write().
    data.write([&] {
        createDataTables(data);
        if (content == DataContent::Installed)
            data.execScript(script(QStringLiteral("data_content.sql")));
    });
}

void createDataDatabase(const QString& filePath, DataContent content)
{
    createFile(filePath, [content](Connection& data) { fillDataDatabase(data, content); });
}

void createWorkstationDatabase(const QString& filePath)
{
    createFile(filePath, [](Connection& workstation) {
        workstation.write([&] { workstation.execScript(script(QStringLiteral("workstation.sql"))); });
    });
}

void requireKind(Connection& connection, DatabaseKind kind)
{
    const QString table =
        kind == DatabaseKind::Data ? QStringLiteral("M_SYSTEM") : QStringLiteral("M_SYS_PC");
    // PostgreSQL folds unquoted names to lower case, so M_SYSTEM is listed there as m_system.
    if (!connection.database().tables().contains(table, Qt::CaseInsensitive))
        throw DbError(
            QStringLiteral(
                "データベースとして読めません: %1\nKOVRAのデータベースではありません（%2 がありません）。")
                .arg(connection.displayName(), table));
}

QStringList columns(Connection& connection, const QString& table)
{
    QStringList names;
    QSqlQuery info = connection.exec(dialect::tableColumns(connection.engine()), {table});
    while (info.next())
        names << info.value(0).toString();
    return names;
}

// Returns 0 for a type without a declared length. "VARCHAR(10)" and " varchar(10) " both give 10;
// "INTEGER" and "VARCHAR" give 0, as the pattern must match the whole trimmed text.
int declaredTextLength(const QString& declaredType)
{
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = varchar.match(declaredType.trimmed());
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QHash<QString, int> textLengths(Connection& connection, const QString& table)
{
    QHash<QString, int> lengths;
    QSqlQuery info = connection.exec(dialect::tableColumns(connection.engine()), {table});
    while (info.next()) {
        // Columns without a declared length are left out, so a missing key means no limit rather
        // than a length of 0.
        if (const int length = declaredTextLength(info.value(1).toString()); length > 0)
            lengths.insert(info.value(0).toString(), length);
    }
    return lengths;
}

// Sets the server's key sequences past the highest key in the table. Rows inserted with explicit
// keys don't advance a sequence, so the next generated key could collide with one of them. SQLite
// keeps up with such rows by itself.
void continueKeyNumbering(Connection& connection, const QString& table)
{
    if (connection.engine() != Engine::Postgres)
        return;
    QSqlQuery keys = connection.exec(dialect::serverGeneratedKeyColumns(), {table});
    while (keys.next()) {
        // The names come from the server's own catalogue of our tables.
        const QString column = keys.value(0).toString();
        // The last argument, false, makes the given number the next one handed out: a highest key
        // of 41 gives 42, and an empty table starts at 1. pg_get_serial_sequence() takes the
        // column name literally, without folding its case, so it must be passed in lower case.
        connection.exec(
            QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), COALESCE(MAX(%1), 0) + 1, false) "
                           "FROM %2")
                .arg(column, table),
            {table.toLower(), column.toLower()});
    }
}

} // namespace kovra::db::schema
