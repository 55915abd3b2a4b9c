/*
 * Builds SQL fragments and keeps their values apart for binding. Conditions carry text and values
 * together, and where() joins both in the same order, so placeholders and values stay matched. The
 * statement builders return text only; their callers bind values in the order of the column list.
 */
#include "db/Sql.h"

#include <QRegularExpression>

namespace kovra::db::sql {

namespace {

QString escapedForLike(const QString& text)
{
    QString escaped = text;
    // Backslashes go first, or the ones added for "%" and "_" would be doubled again. "5%" becomes
    // "5\%".
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return escaped;
}

} // namespace

QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

QString columnName(const QSqlRecord& record, int column)
{
    // Only wholly lower-case plain names are raised: "sys_code" gives "SYS_CODE", while "INDEX-1"
    // stays as it is.
    static const QRegularExpression folded(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    const QString name = record.fieldName(column);
    return folded.match(name).hasMatch() ? name.toUpper() : name;
}

QString quoted(const QString& column)
{
    // A plain name stays unquoted: the server folds unquoted names to lower case, as it created them,
    // while a quoted name is taken as written. INDEX, a keyword, is the one plain column name that
    // both schemas create quoted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (plain.match(column).hasMatch() && column.compare(QStringLiteral("INDEX"), Qt::CaseInsensitive) != 0)
        return column;
    return u'"' + column + u'"';
}

Condition contains(const QString& column, const QString& text)
{
    // The ESCAPE clause names the backslash because SQLite has no default escape character. An
    // empty text gives "%%", which matches every value but null.
    return {quoted(column) + QStringLiteral(" LIKE ? ESCAPE '\\'"),
            {QStringLiteral("%") + escapedForLike(text) + QStringLiteral("%")}};
}

Condition equals(const QString& column, const QVariant& value)
{
    // A null value matches no row, since "= NULL" is never true in SQL.
    return {quoted(column) + QStringLiteral(" = ?"), {value}};
}

Condition oneOf(const QString& column, const QStringList& values)
{
    QVariantList bound;
    for (const QString& value : values)
        bound << value;
    // The column goes in as given, without quoted(), so a name that needs quotes must arrive with
    // them.
    return {column + QStringLiteral(" IN (") + placeholders(values.size()) + u')', bound};
}

Condition where(const QList<Condition>& conditions)
{
    Condition clause;
    QStringList parts;
    for (const Condition& condition : conditions) {
        parts << condition.sql;
        clause.values += condition.values;
    }
    // With no conditions both text and values stay empty, so the result can be appended to a
    // statement as it is.
    if (!parts.isEmpty())
        clause.sql = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    return clause;
}

QString placeholders(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(QStringLiteral(", "));
}

QString assignments(const QStringList& columns)
{
    // Values for these placeholders come first, ahead of those of a WHERE clause that follows.
    QStringList parts;
    for (const QString& column : columns)
        parts << column + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(", "));
}

QString insertInto(const QString& table, const QStringList& columns)
{
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), placeholders(columns.size()));
}

QString upsertInto(const QString& table, const QStringList& columns, const QStringList& keys,
                   const QStringList& insertOnly)
{
    QStringList updates;
    for (const QString& column : columns) {
        // "excluded" is the row that the INSERT tried to store, so updates reuse its values and
        // nothing is bound twice. The key columns need a unique constraint for ON CONFLICT to
        // accept them.
        if (!keys.contains(column) && !insertOnly.contains(column))
            updates << column + QStringLiteral(" = excluded.") + column;
    }
    // ON CONFLICT … DO UPDATE reads the same in SQLite and PostgreSQL.
    return insertInto(table, columns) +
           QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2")
               .arg(keys.join(QStringLiteral(", ")), updates.join(QStringLiteral(", ")));
}

} // namespace kovra::db::sql
