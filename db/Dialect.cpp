#include "db/Dialect.h"

namespace kovra::db::dialect {

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
} // namespace

QString beginWrite()
{
    return QStringLiteral("BEGIN IMMEDIATE");
}

bool isBusy(const QSqlError& error)
{
    // SQLITE_BUSY and SQLITE_LOCKED; extended result codes are not enabled by Qt.
    const QString code = error.nativeErrorCode();
    return code == QStringLiteral("5") || code == QStringLiteral("6");
}

QString setBusyTimeout(int milliseconds)
{
    return QStringLiteral("PRAGMA busy_timeout = %1").arg(milliseconds);
}

QVariant dateValue(const QDate& date)
{
    return date.isValid() ? QVariant(date.toString(kDateFormat)) : QVariant(QMetaType(QMetaType::QString));
}

QVariant dateTimeValue(const QDateTime& dateTime)
{
    return dateTime.isValid() ? QVariant(dateTime.toString(kDateTimeFormat))
                              : QVariant(QMetaType(QMetaType::QString));
}

QDate toDate(const QVariant& value)
{
    if (value.isNull())
        return {};
    const QString text = value.toString();
    // A date-time value read as a date keeps its day.
    return QDate::fromString(text.left(10), kDateFormat);
}

QDateTime toDateTime(const QVariant& value)
{
    if (value.isNull())
        return {};
    const QString text = value.toString();
    QDateTime parsed = QDateTime::fromString(text, kDateTimeFormat);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        parsed = QDateTime(QDate::fromString(text, kDateFormat), QTime(0, 0));
    return parsed;
}

} // namespace kovra::db::dialect
