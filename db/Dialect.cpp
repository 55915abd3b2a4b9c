#include "db/Dialect.h"

#include <sqlite3.h>

namespace kovra::db::dialect {

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// The server's advisory lock that write steps take turns on ("KOVR" in ASCII).
constexpr qint64 kWriteLockKey = 0x4b4f5652;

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

QStringList beginWrite(Engine engine)
{
    if (engine == Engine::Postgres)
        return {QStringLiteral("BEGIN"),
                QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kWriteLockKey)};
    return {QStringLiteral("BEGIN IMMEDIATE")};
}

QString beginSnapshot(Engine engine)
{
    if (engine == Engine::Postgres)
        return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    return QStringLiteral("BEGIN");
}

bool isBusy(Engine engine, const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    if (engine == Engine::Postgres)
        // lock_not_available (lock_timeout passed), serialization_failure, deadlock_detected
        return code == QStringLiteral("55P03") || code == QStringLiteral("40001") ||
               code == QStringLiteral("40P01");
    // SQLITE_BUSY and SQLITE_LOCKED; extended result codes are not enabled by Qt.
    return code == QStringLiteral("5") || code == QStringLiteral("6");
}

bool isDiskFull(Engine engine, const QSqlError& error)
{
    if (engine == Engine::Postgres)
        return error.nativeErrorCode() == QStringLiteral("53100"); // disk_full
    // SQLITE_FULL, also as the primary code of an extended one.
    return (error.nativeErrorCode().toInt() & 0xff) == SQLITE_FULL;
}

QString setBusyTimeout(Engine engine, int milliseconds)
{
    if (engine == Engine::Postgres)
        return QStringLiteral("SET lock_timeout = %1").arg(milliseconds);
    return QStringLiteral("PRAGMA busy_timeout = %1").arg(milliseconds);
}

QString restartKeyNumbering(Engine engine)
{
    if (engine == Engine::Postgres)
        return QStringLiteral(
            "SELECT setval(pg_get_serial_sequence(c.relname, a.attname), 1, false) "
            "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
            "WHERE c.relname = lower(?) AND c.relnamespace = current_schema()::regnamespace "
            "AND a.attidentity <> ''");
    // SQLite keeps the last AUTOINCREMENT key per table here; without the row it starts again.
    return QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?");
}

QString tableColumns(Engine engine)
{
    if (engine == Engine::Postgres)
        // In the file's words: a date-time column is of the domain DATE_TIME, every flag a SMALLINT.
        return QStringLiteral(
            "SELECT upper(column_name), CASE WHEN domain_name = 'date_time' THEN 'TIMESTAMP' "
            "WHEN data_type = 'smallint' THEN 'BOOLEAN' "
            "WHEN data_type = 'character varying' THEN 'VARCHAR(' || character_maximum_length || ')' "
            "ELSE upper(data_type) END, regexp_replace(column_default, '::[a-z ]+$', '') "
            "FROM information_schema.columns WHERE table_schema = current_schema() AND table_name = lower(?) "
            "ORDER BY ordinal_position");
    return QStringLiteral("SELECT name, type, dflt_value FROM pragma_table_info(?) ORDER BY cid");
}

QString nullsFirst(Engine engine)
{
    return engine == Engine::Postgres ? QStringLiteral(" NULLS FIRST") : QString();
}

QString nullsLast(Engine engine)
{
    return engine == Engine::Postgres ? QStringLiteral(" NULLS LAST") : QString();
}

QString noLimit(Engine engine)
{
    return engine == Engine::Postgres ? QStringLiteral("LIMIT ALL") : QStringLiteral("LIMIT -1");
}

QString generatedKey(Engine engine)
{
    return engine == Engine::Postgres ? QStringLiteral("BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY")
                                      : QStringLiteral("INTEGER PRIMARY KEY");
}

QString tables(Engine engine)
{
    if (engine == Engine::Postgres)
        return QStringLiteral(
            "SELECT upper(table_name) FROM information_schema.tables "
            "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE' ORDER BY 1");
    return QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY 1");
}

QString serverGeneratedKeyColumns()
{
    return QStringLiteral(
        "SELECT upper(column_name) FROM information_schema.columns "
        "WHERE table_schema = current_schema() AND table_name = lower(?) AND is_identity = 'YES'");
}

QVariant numberOrNull(Engine engine, const QVariant& value)
{
    if (engine == Engine::Sqlite || value.metaType().id() != QMetaType::QString)
        return value;
    bool isNumber = false;
    value.toString().toDouble(&isNumber);
    return isNumber ? value : QVariant(QMetaType(QMetaType::Double));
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
    // The server's date and timestamp columns arrive typed.
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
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
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    const QString text = value.toString();
    QDateTime parsed = QDateTime::fromString(text, kDateTimeFormat);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        parsed = QDateTime(QDate::fromString(text, kDateFormat), QTime(0, 0));
    return parsed;
}

} // namespace kovra::db::dialect
