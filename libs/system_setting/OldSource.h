#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace kovra::system_setting {

// The database of the previous generation, read as tables of rows of named values; nothing in it is
// ever changed. A value is an invalid QVariant when there is none (an empty text reads the same, since
// the Access reader can't tell the two apart), else a QString, qlonglong, double, bool or QDateTime
// by the column's type; a QByteArray for a column none of these can hold. A date that a source
// without column types can't read stays the QString it found.
class OldSource {
public:
    virtual ~OldSource() = default;

    // What the user chose, for messages.
    virtual QString location() const = 0;
    // The tables that hold data, without the engine's own.
    virtual QStringList tableNames() = 0;
    // The column names of `table` in stored order.
    virtual QStringList columnNames(const QString& table) = 0;
    virtual qint64 rowCount(const QString& table) = 0;
    // Calls `visit` with each row of `table` in stored order, values in the order of columnNames().
    virtual void readRows(const QString& table,
                          const std::function<void(const QVariantList& values)>& visit) = 0;
};

// A value as the text that names it in messages and keys: a whole number without decimals, a
// date-time as "yyyy/MM/dd HH:mm:ss", yes/no as "True" or "False", bytes by their size.
QString valueText(const QVariant& value);

// A date written "yyyy-MM-dd", optionally followed by " HH:mm:ss" (or "T…"), as a date-time without a
// zone: kept in UTC, which needs no time zone lookup for each of the many dates an import reads.
// Invalid for anything else, or a day that does not exist.
QDateTime dateTimeWithoutZone(QStringView text);

} // namespace kovra::system_setting
