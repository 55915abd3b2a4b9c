#include "db/Dialect.h"

namespace kovra::db::dialect {

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The number written by `count` ASCII digits from `at`; -1 when one of them is not a digit.
int digitsAt(QStringView text, qsizetype at, qsizetype count)
{
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < u'0' || unit > u'9')
            return -1;
        value = value * 10 + (unit - u'0');
    }
    return value;
}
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

bool isDiskFull(const QSqlError& error)
{
    return isDiskFull(error.nativeErrorCode().toInt());
}

bool isDiskFull(int engineResult)
{
    // SQLITE_FULL, also as the primary code of an extended one.
    return (engineResult & 0xff) == 13;
}

QString setBusyTimeout(int milliseconds)
{
    return QStringLiteral("PRAGMA busy_timeout = %1").arg(milliseconds);
}

QString restartKeyNumbering()
{
    // SQLite keeps the last AUTOINCREMENT key per table here; without the row it starts again.
    return QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?");
}

QString tableColumns()
{
    return QStringLiteral("SELECT name, type, dflt_value FROM pragma_table_info(?) ORDER BY cid");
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

bool writeDateText(const QDate& date, char (&out)[kDateTextLength])
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    if (!date.isValid() || year < 1 || year > 9999)
        return false;
    const auto writeDigits = [&out](qsizetype at, qsizetype count, int value) {
        for (qsizetype i = at + count - 1; i >= at; --i, value /= 10)
            out[i] = char('0' + value % 10);
    };
    writeDigits(0, 4, year);
    out[4] = '-';
    writeDigits(5, 2, month);
    out[7] = '-';
    writeDigits(8, 2, day);
    return true;
}

QDate toDate(const QVariant& value)
{
    if (value.isNull())
        return {};
    // Read by hand: set-based runs read millions of dates, and the general date parser costs more
    // than the rest of their work. A date-time value read as a date keeps its day.
    const QString text = value.toString();
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return {};
    return QDate(year, month, day); // invalid for a day that does not exist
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
