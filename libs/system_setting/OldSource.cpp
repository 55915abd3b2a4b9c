/*
 * Gives old values one textual form for messages and key comparison, and parses ISO date text by
 * its fixed length of 10 or 19 characters.
 */
#include "libs/system_setting/OldSource.h"

#include <QDateTime>
#include <cmath>

namespace kovra::system_setting {

QString valueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double number = value.toDouble();
        return number == std::trunc(number) ? QString::number(qlonglong(number)) : QString::number(number);
    }
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QStringLiteral("(%1 バイト)").arg(value.toByteArray().size());
    default:
        return value.toString();
    }
}

QDateTime dateTimeWithoutZone(QStringView text)
{
    // The length is checked first because first(10) and last(8) below require that many
    // characters.
    if (text.size() != 10 && text.size() != 19)
        return {};
    const QDate date = QDate::fromString(text.first(10).toString(), Qt::ISODate);
    QTime time(0, 0);
    if (text.size() == 19) {
        if (text[10] != u' ' && text[10] != u'T')
            return {};
        // An hour such as 25 gives an invalid time, so the whole text is rejected rather than read
        // as midnight; a text with a date alone keeps 00:00.
        time = QTime::fromString(text.last(8).toString(), Qt::ISODate);
    }
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

} // namespace kovra::system_setting
