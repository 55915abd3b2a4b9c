#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// Pieces of statement text over fixed column names, with the values they bind: statement text is
// never assembled from values.
namespace kovra::db::sql {

// One condition: statement text with placeholders, and its bound values in placeholder order.
struct Condition {
    QString sql;
    QVariantList values;
};

// A stored value as text, a null as the empty text on both engines: the server's driver gives a null
// number as a zero that only isNull() tells apart.
QString text(const QVariant& value);

// A result column's name as the program writes it: the server hands back a plain name folded to lower
// case, and every plain name of ours is upper case.
QString columnName(const QSqlRecord& record, int column);

// A column name as statement text, quoted where it must be so that names such as INDEX-1 stay one name.
QString quoted(const QString& column);

// The column contains the text as typed: "%" and "_" in it match themselves.
Condition contains(const QString& column, const QString& text);
Condition equals(const QString& column, const QVariant& value);
// The column holds one of the values; `values` must not be empty.
Condition oneOf(const QString& column, const QStringList& values);

// " WHERE " and the conditions joined with AND; nothing without conditions.
Condition where(const QList<Condition>& conditions);

// `count` placeholders separated by commas, for a VALUES or IN list.
QString placeholders(qsizetype count);

// "column = ?" for each of `columns`, separated by commas, for an UPDATE's SET list.
QString assignments(const QStringList& columns);

// INSERT of `columns` with one placeholder each.
QString insertInto(const QString& table, const QStringList& columns);
// The same INSERT; a row whose `keys` are stored already has its other columns updated instead,
// except those in `insertOnly`, which keep their stored values.
QString upsertInto(const QString& table, const QStringList& columns, const QStringList& keys,
                   const QStringList& insertOnly = {});

} // namespace kovra::db::sql
