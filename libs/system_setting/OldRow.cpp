/*
 * Turns the loosely typed values of one old row into what the new columns need, or stops the
 * import with a message that names the place. Each reader looks its column up through value(),
 * lets a missing value pass in its own way, converts the types it accepts and hands the rest to
 * refuse(), which throws Failure. textOrEmpty() and requiredText() build on text(), so its type
 * and width checks hold for them too.
 */
#include "libs/system_setting/OldRow.h"

#include "base/Failure.h"
#include "libs/system_setting/OldSource.h"

#include <cmath>

namespace kovra::system_setting::previous_generation {

namespace {

bool isWhole(const QVariant& number)
{
    return number.toDouble() == std::trunc(number.toDouble());
}

} // namespace

// This is a valid QVariant holding a null string, so callers must test the results of text() and
// integer() with isNull(); isValid() is true even when there is no value.
QVariant noValue()
{
    return QVariant(QMetaType(QMetaType::QString));
}

QString emptyText()
{
    return QStringLiteral("");
}

bool isNumber(const QVariant& value)
{
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double;
}

bool keyBefore(const QVariant& left, const QVariant& right)
{
    // Two missing keys count as equal, which a sort needs: neither may come before the other.
    if (!left.isValid() || !right.isValid())
        return !left.isValid() && right.isValid();
    // By value 9 comes before 10; compared as text, "10" would come first.
    if (isNumber(left) && isNumber(right))
        return left.toDouble() < right.toDouble();
    return valueText(left) < valueText(right);
}

QVariant OldRow::text(const QString& column, int width) const
{
    const QVariant found = value(column);
    if (!found.isValid())
        return noValue();
    // A double 3.0 passes and reads as "3"; 2.5, a date-time or a yes/no value is refused.
    if (found.typeId() != QMetaType::QString && !(isNumber(found) && isWhole(found)))
        refuse(column, QStringLiteral("型の違う値「%1」").arg(valueText(found)));
    const QString text = valueText(found);
    if (text.size() > width)
        refuse(column, QStringLiteral("%1 文字を超える値「%2」").arg(width).arg(text));
    return text;
}

QString OldRow::textOrEmpty(const QString& column, int width) const
{
    const QVariant found = text(column, width);
    return found.isNull() ? emptyText() : found.toString();
}

QString OldRow::requiredText(const QString& column, int width) const
{
    const QVariant found = text(column, width);
    if (found.isNull())
        refuse(column, QStringLiteral("値が無い行"));
    return found.toString();
}

QVariant OldRow::integer(const QString& column) const
{
    const QVariant found = value(column);
    if (!found.isValid())
        return noValue();
    switch (found.typeId()) {
    case QMetaType::Bool:
        return found.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return found;
    case QMetaType::Double:
        if (isWhole(found))
            return QVariant(qlonglong(found.toDouble()));
        break;
    case QMetaType::QString: {
        bool whole = false;
        // Spaces around the digits are accepted, so " 12 " gives 12, while "12a" leaves the flag
        // false and ends in the refusal below.
        const qlonglong number = found.toString().trimmed().toLongLong(&whole);
        if (whole)
            return QVariant(number);
        break;
    }
    default:
        break;
    }
    refuse(column, QStringLiteral("整数ではない値「%1」").arg(valueText(found)));
}

bool OldRow::yesNo(const QString& column) const
{
    const QVariant found = value(column);
    if (!found.isValid())
        return false;
    if (found.typeId() == QMetaType::Bool)
        return found.toBool();
    if (!isNumber(found))
        refuse(column, QStringLiteral("はい／いいえではない値「%1」").arg(valueText(found)));
    return found.toDouble() != 0;
}

QDateTime OldRow::dateTime(const QString& column) const
{
    const QVariant found = value(column);
    if (!found.isValid())
        return {};
    if (found.typeId() != QMetaType::QDateTime || !found.toDateTime().isValid())
        refuse(column, QStringLiteral("日付ではない値「%1」").arg(valueText(found)));
    return found.toDateTime();
}

void OldRow::refuse(const QString& column, const QString& what) const
{
    throw Failure(QStringLiteral("旧データの表「%1」の [%2] %3 の行、列 [%4]: %5は取り込めません。")
                      .arg(m_shape->table, m_shape->keyColumn, valueText(key()), column, what));
}

} // namespace kovra::system_setting::previous_generation
