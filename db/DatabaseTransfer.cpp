#include "db/DatabaseTransfer.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Dialect.h"
#include "db/PreparedStatement.h"
#include "db/Schema.h"
#include "db/Sql.h"

#include <QSqlQuery>
#include <QStringList>

namespace kovra::db::transfer {

namespace {

// Bound values per statement: well under both engines' limits, and few round trips to a server.
constexpr int kValuesPerStatement = 20000;
constexpr int kMaxRowsPerStatement = 500;

QStringList tablesOf(Connection& connection)
{
    QStringList names;
    QSqlQuery rows = connection.exec(dialect::tables(connection.engine()));
    while (rows.next())
        names << rows.value(0).toString();
    return names;
}

qint64 rowCount(Connection& connection, const QString& table)
{
    return connection.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

// The server gives dates and date-times typed; a file stores them as the text the program writes.
QVariant portable(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return dialect::dateValue(value.toDate());
    case QMetaType::QDateTime:
        return dialect::dateTimeValue(value.toDateTime());
    default:
        return value;
    }
}

void requireSameColumns(Connection& source, Connection& target, const QString& table)
{
    const QStringList wanted = schema::columns(target, table);
    const QStringList present = schema::columns(source, table);
    if (present != wanted)
        throw DbError(
            QStringLiteral("移行元のデータベースの形式が、このプログラムの形式と異なります: %1（%2）\n"
                           "先にこのバージョンの KOVRA で開いて、データベースを更新してください。")
                .arg(source.displayName(), table));
}

// The target's columns in stored order, each with whether it holds numbers only: text there (SQLite
// keeps the statistics work table's blanks and notes in number columns) cannot go to the server.
struct TargetColumn {
    QString name;
    bool number = false;
};

QList<TargetColumn> targetColumns(Connection& target, const QString& table)
{
    static const QStringList numberTypes{QStringLiteral("INTEGER"), QStringLiteral("BIGINT"),
                                         QStringLiteral("BOOLEAN"), QStringLiteral("DOUBLE PRECISION"),
                                         QStringLiteral("NUMERIC"), QStringLiteral("REAL")};
    QList<TargetColumn> columns;
    QSqlQuery info = target.exec(dialect::tableColumns(target.engine()), {table});
    while (info.next())
        columns.append({info.value(0).toString(), numberTypes.contains(info.value(1).toString().toUpper())});
    return columns;
}

void copyTable(Connection& source, Connection& target, const QString& table)
{
    const QList<TargetColumn> columns = targetColumns(target, table);
    QStringList quotedColumns;
    for (const TargetColumn& column : columns)
        quotedColumns << sql::quoted(column.name);
    const QString columnList = quotedColumns.join(QStringLiteral(", "));
    const int rowsPerStatement =
        std::max(1, std::min(kMaxRowsPerStatement, kValuesPerStatement / int(columns.size())));
    const QString oneRow = u'(' + sql::placeholders(columns.size()) + u')';
    const auto insertStatement = [&](int rows) {
        QStringList tuples(rows, oneRow);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, columnList, tuples.join(u','));
    };
    // Prepared once: Qt SQL's own binding names every placeholder, which costs time growing with the
    // square of a statement's values.
    PreparedStatement fullInsert(target, insertStatement(rowsPerStatement));

    QSqlQuery rows = source.stream(QStringLiteral("SELECT %1 FROM %2").arg(columnList, table));
    QVariantList values;
    values.reserve(rowsPerStatement * columns.size());
    int pending = 0;
    while (rows.next()) {
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant value = portable(rows.value(i));
            values << (columns.at(i).number ? dialect::numberOrNull(target.engine(), value) : value);
        }
        if (++pending == rowsPerStatement) {
            fullInsert.run(values);
            values.clear();
            pending = 0;
        }
    }
    if (pending > 0)
        PreparedStatement(target, insertStatement(pending)).run(values);
}

} // namespace

void requireEmpty(Connection& target)
{
    const QStringList present = tablesOf(target);
    if (!present.isEmpty())
        throw DbError(
            QStringLiteral("移行先のデータベースは空ではありません: %1\n（テーブル %2 などがあります）\n"
                           "空のデータベースを指定してください。")
                .arg(target.displayName(), present.first()));
}

namespace {

// Copies every table of `source` into the same, empty table of `target`, checking the counts; generated
// keys continue after the largest copied one. Runs inside target's write transaction.
QList<TableCount> copyEveryTable(Connection& source, Connection& target,
                                 const std::function<void(const QString& table)>& progress)
{
    const QStringList tables = tablesOf(target);
    for (const QString& table : tables)
        requireSameColumns(source, target, table);
    QList<TableCount> counts;
    for (const QString& table : tables) {
        if (progress)
            progress(table);
        copyTable(source, target, table);
        const qint64 copied = rowCount(target, table);
        const qint64 expected = rowCount(source, table);
        if (copied != expected)
            throw DbError(QStringLiteral(
                              "%1 の行数が一致しません（移行元 %2 行、移行先 %3 行）。何も移行していません。")
                              .arg(table)
                              .arg(expected)
                              .arg(copied));
        schema::continueKeyNumbering(target, table);
        counts.append({table, copied});
    }
    return counts;
}

} // namespace

QList<TableCount> copyAll(Connection& source, Connection& target,
                          const std::function<void(const QString& table)>& progress)
{
    schema::requireKind(source, schema::DatabaseKind::Data);
    requireEmpty(target);
    QList<TableCount> counts;
    // The source is read as one snapshot: a table written meanwhile is copied as it was at the start.
    source.readSnapshot([&] {
        target.write([&] {
            schema::fillDataDatabase(target, schema::DataContent::Empty);
            counts = copyEveryTable(source, target, progress);
        });
    });
    return counts;
}

void replaceRows(Connection& source, Connection& target)
{
    target.write([&] {
        for (const QString& table : tablesOf(target))
            target.exec(QStringLiteral("DELETE FROM ") + table);
        copyEveryTable(source, target, {});
    });
}

QList<TableCount> copyIntoNewFile(Connection& source, const QString& filePath,
                                  const std::function<void(const QString& table)>& progress)
{
    QList<TableCount> counts;
    schema::createFile(filePath, [&](Connection& target) { counts = copyAll(source, target, progress); });
    return counts;
}

} // namespace kovra::db::transfer
