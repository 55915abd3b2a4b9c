#pragma once

#include "db/Engine.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

// Everything that depends on the database engine, kept in one place: the statements of the program
// and of the views are the same on both engines, and the schema scripts differ only in their types.
namespace kovra::db::dialect {

// Statements that start a transaction which takes the write lock at once, so that a check and the
// write that follows it see the same data. Writers take turns on both engines: SQLite locks the
// file, the server takes one advisory lock that every write step of the program shares.
QStringList beginWrite(Engine engine);

// The statement that starts a read-only transaction seeing one snapshot: SQLite holds its shared lock
// from the first read to the end; the server gives a repeatable-read snapshot.
QString beginSnapshot(Engine engine);

// Whether a statement failed because another connection held the lock it needed (on the server also
// a deadlock or a serialization failure: both are resolved by trying again).
bool isBusy(Engine engine, const QSqlError& error);

// Whether a statement failed because the disk holding the database was full.
bool isDiskFull(Engine engine, const QSqlError& error);

// Statement that sets how long a statement waits for another connection's lock.
QString setBusyTimeout(Engine engine, int milliseconds);
// Statement that makes the generated keys of an emptied table (its name bound as the one value)
// start again at 1.
QString restartKeyNumbering(Engine engine);
// Statement that lists a table's columns (its name bound as the one value) in stored order: name (in
// upper case, as the program writes it), declared type (VARCHAR(n) for text of a set length) and
// default value as statement text (null when there is none). Both engines answer in the words of the
// file's schema: on the server a date-time column reads TIMESTAMP, a flag BOOLEAN, a default without
// its cast.
QString tableColumns(Engine engine);
// What follows a sort key so that missing values take SQLite's place on both engines: first in an
// ascending order, last in a descending one (the server's default is the other way round).
QString nullsFirst(Engine engine);
QString nullsLast(Engine engine);
// What a LIMIT says for "no limit".
QString noLimit(Engine engine);
// The column type of a generated key numbered in the order rows are inserted, in a table of our own.
QString generatedKey(Engine engine);

// Statement that lists the tables (not the views) in upper case.
QString tables(Engine engine);
// The server's statement that lists the generated-key columns of a table (its name bound as the one
// value), whose numbering must be continued after copied keys. SQLite needs none: its keys follow the
// largest stored one.
QString serverGeneratedKeyColumns();

// A value for a number column that SQLite lets hold text as well (the statistics work table's blanks
// and notes): the server keeps numbers only there, and such text becomes null.
QVariant numberOrNull(Engine engine, const QVariant& value);

// Statement values for dates (stored as ISO dates) and date-times (ISO, second precision).
// An invalid date or date-time becomes null.
QVariant dateValue(const QDate& date);
QVariant dateTimeValue(const QDateTime& dateTime);
// The text of dateValue written into `out` without allocating, for writes of many rows; false (and
// nothing written) for an invalid date or one outside the years 1 to 9999.
constexpr qsizetype kDateTextLength = 10;
bool writeDateText(const QDate& date, char (&out)[kDateTextLength]);

// Reading them back; null or unreadable values give an invalid date.
QDate toDate(const QVariant& value);
QDateTime toDateTime(const QVariant& value);

} // namespace kovra::db::dialect
