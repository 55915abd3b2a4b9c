#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QString>
#include <QVariant>

// Everything that depends on the database engine, kept in one place so that another engine
// (a PostgreSQL server for larger sites) only needs this file and the schema scripts.
namespace kovra::db::dialect {

// Statement that starts a transaction which takes the write lock at once, so that a check and the
// write that follows it see the same data.
QString beginWrite();

// Whether a statement failed because another connection held the lock it needed.
bool isBusy(const QSqlError& error);

// Whether a statement failed because the disk holding the database was full.
bool isDiskFull(const QSqlError& error);
// The same for a result code of the engine's own interface.
bool isDiskFull(int engineResult);

// Statement that sets how long a statement waits for another connection's lock.
QString setBusyTimeout(int milliseconds);
// Statement that makes the generated keys of an emptied table (its name bound as the one value)
// start again at 1.
QString restartKeyNumbering();
// Statement that lists a table's columns (its name bound as the one value) in stored order: name,
// declared type and default value as statement text (null when there is none).
QString tableColumns();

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
