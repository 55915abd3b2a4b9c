/*
 * Serves the tables of a SQLite file as rows of typed values. The constructor opens a read-only
 * connection under a name of its own, and the methods fetch it again by that name until the
 * destructor removes it. SQLite doesn't hold a column to its declared type, so readRows() first
 * works out a kind for each column from the catalogue and then converts each stored value by it.
 * SQL errors and unknown table names surface as Failure with the file's path.
 */
#include "libs/system_setting/OldSqliteSource.h"

#include "base/Failure.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace kovra::system_setting {

namespace {

enum class Declared { Integer, Real, DateTime, YesNo, Text };

// The first match wins and case doesn't matter: "bigint" contains INT and is Integer, while
// "VARCHAR(50)" matches nothing and is read as Text.
Declared declaredKind(const QString& declaredType)
{
    const QString type = declaredType.toUpper();
    if (type.contains(QLatin1String("INT")) || type == QLatin1String("LONG") ||
        type == QLatin1String("SHORT") || type == QLatin1String("BYTE"))
        return Declared::Integer;
    if (type.startsWith(QLatin1String("DOUBLE")) || type == QLatin1String("REAL") ||
        type == QLatin1String("CURRENCY") || type == QLatin1String("NUMERIC"))
        return Declared::Real;
    if (type.startsWith(QLatin1String("DATE")) || type == QLatin1String("TIMESTAMP"))
        return Declared::DateTime;
    if (type == QLatin1String("YESNO") || type == QLatin1String("BOOLEAN"))
        return Declared::YesNo;
    return Declared::Text;
}

// A stored value as the declared type reads it; what doesn't fit keeps its own type, so that the
// import can name it.
QVariant valueOf(Declared kind, const QVariant& stored)
{
    // Null and empty text both become an invalid QVariant, as OldSource promises, so later code
    // has one test for a missing value.
    if (stored.isNull() || (stored.typeId() == QMetaType::QString && stored.toString().isEmpty()))
        return {};
    const QString text = stored.toString();
    bool isNumber = false;
    switch (kind) {
    case Declared::Integer: {
        // The number is parsed from the text form, so the text "12" in an integer column gives 12,
        // while a stored 2.5 doesn't parse and stays a double for OldRow to judge.
        const qlonglong number = text.toLongLong(&isNumber);
        return isNumber ? QVariant(number) : stored;
    }
    case Declared::Real: {
        const double number = text.toDouble(&isNumber);
        return isNumber ? QVariant(number) : stored;
    }
    case Declared::DateTime: {
        const QDateTime dateTime = dateTimeWithoutZone(text);
        return dateTime.isValid() ? QVariant(dateTime) : QVariant(text);
    }
    case Declared::YesNo: {
        const qlonglong number = text.toLongLong(&isNumber);
        // Any number but 0 is true, so both 1 and -1 read as yes.
        return isNumber ? QVariant(number != 0) : stored;
    }
    case Declared::Text:
        return QVariant(text);
    }
    return stored;
}

[[noreturn]] void fail(const QString& filePath, const QSqlError& error)
{
    throw Failure(QStringLiteral("旧データ「%1」を読めません。\n%2").arg(filePath, error.text()));
}

} // namespace

// Qt keeps connections in a registry by name; the random part keeps two sources open at once from
// replacing each other's connection.
OldSqliteSource::OldSqliteSource(const QString& filePath)
    : m_filePath(filePath)
    , m_connectionName(QStringLiteral("old-source-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    if (!QFileInfo(filePath).isFile())
        throw Failure(QStringLiteral("旧データのファイル「%1」がありません。").arg(filePath));
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    database.setDatabaseName(filePath);
    database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!database.open())
        fail(filePath, database.lastError());
}

OldSqliteSource::~OldSqliteSource()
{
    // The false argument keeps Qt from reopening the connection. The handle is a temporary that is
    // gone by the end of this statement, as removeDatabase() wants no handle left in use.
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QStringList OldSqliteSource::tableNames()
{
    return QSqlDatabase::database(m_connectionName, false).tables();
}

// A table name can't be bound as a parameter, so it must be checked and quoted. Inner quotes are
// doubled: a"b becomes "a""b".
QString OldSqliteSource::quotedTable(const QString& table)
{
    if (!tableNames().contains(table))
        throw Failure(QStringLiteral("旧データ「%1」に表「%2」がありません。").arg(m_filePath, table));
    return u'"' + QString(table).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QStringList OldSqliteSource::columnNames(const QString& table)
{
    quotedTable(table);
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid")))
        fail(m_filePath, query.lastError());
    query.addBindValue(table);
    if (!query.exec())
        fail(m_filePath, query.lastError());
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

qint64 OldSqliteSource::rowCount(const QString& table)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + quotedTable(table)) || !query.next())
        fail(m_filePath, query.lastError());
    return query.value(0).toLongLong();
}

void OldSqliteSource::readRows(const QString& table,
                               const std::function<void(const QVariantList& values)>& visit)
{
    const QString quoted = quotedTable(table);
    QSqlQuery types(QSqlDatabase::database(m_connectionName, false));
    if (!types.prepare(QStringLiteral("SELECT type FROM pragma_table_info(?) ORDER BY cid")))
        fail(m_filePath, types.lastError());
    types.addBindValue(table);
    if (!types.exec())
        fail(m_filePath, types.lastError());
    // Ordered by cid, the kinds line up with the columns of SELECT * below, so index i means the
    // same column in both.
    std::vector<Declared> kinds;
    while (types.next())
        kinds.push_back(declaredKind(types.value(0).toString()));

    QSqlQuery rows(QSqlDatabase::database(m_connectionName, false));
    // Rows are visited once, in order, so Qt needn't cache the ones already read.
    rows.setForwardOnly(true);
    if (!rows.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoted)))
        fail(m_filePath, rows.lastError());
    QVariantList values;
    while (rows.next()) {
        // The list is reused for each row, so a visitor that keeps the values must copy them, as
        // OldRow does.
        values.clear();
        for (int i = 0; i < int(kinds.size()); ++i)
            values << valueOf(kinds[size_t(i)], rows.value(i));
        visit(values);
    }
}

} // namespace kovra::system_setting
