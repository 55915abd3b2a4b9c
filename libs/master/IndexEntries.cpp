/*
 * Checks the T-time and rate entries, words a failed rate and turns entries into column values and
 * back. Both checks let an empty entry through and run the numeric test first, then the narrower
 * tests, so the first failure decides the message. The conversions to stored values do not check
 * again, so checkTTime or checkRate has to pass before them.
 */
#include "libs/master/IndexEntries.h"

#include "db/Sql.h"
#include "libs/master/FieldChecks.h"

#include <cmath>

namespace kovra::master {

namespace {
constexpr int kRatePlaces = 2;
constexpr double kWholePercent = 100;
} // namespace

std::optional<QString> checkTTime(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (!check_number(text))
        return QStringLiteral("手術時間 を数値で入力して下さい。");
    // A run of digits too long for the column is no T-time either.
    bool fits = false;
    text.toInt(&fits);
    // "45.0" and "-5" pass the numeric test but hold a character that is no digit; "3000000000" is
    // all digits, yet exceeds int and leaves `fits` false.
    if (!check_integer(text) || !fits)
        return QStringLiteral("手術時間 を整数値で入力して下さい。");
    return std::nullopt;
}

std::optional<RateFailure> checkRate(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (!check_number(text))
        return RateFailure::NotNumber;
    // The characters after the point are counted as typed: "12.50" has two and passes, "12.345"
    // has three and fails before its range is looked at.
    if (!check_numcnt(text, kRatePlaces))
        return RateFailure::TooManyPlaces;
    if (!isPercentage(text))
        return RateFailure::OutOfRange;
    return std::nullopt;
}

bool isPercentage(const QString& number)
{
    bool isNumber = false;
    const double value = number.trimmed().toDouble(&isNumber);
    return isNumber && std::isfinite(value) && value >= 0 && value <= kWholePercent;
}

QString rateMessage(RateFailure failure, const QString& risk)
{
    const QString rate = QStringLiteral("SSI感染率") + risk;
    switch (failure) {
    case RateFailure::NotNumber:
        return rate + QStringLiteral(" を数値で入力して下さい。");
    case RateFailure::TooManyPlaces:
        return rate + QStringLiteral(" を小数点２桁までで入力して下さい。");
    case RateFailure::OutOfRange:
        return rate + QStringLiteral(" を０以上１００以下で入力して下さい。");
    }
    return {};
}

QVariant storedTTime(const QString& text)
{
    // toInt gives 0 for text it cannot convert, so an unchecked entry would be stored as a real
    // zero.
    return text.isEmpty() ? QVariant() : QVariant(text.toInt());
}

QVariant storedRate(const QString& text)
{
    // The numeric test admits surrounding blanks, which the conversion ignores.
    return text.isEmpty() ? QVariant() : QVariant(text.toDouble());
}

QString shownValue(const QVariant& stored)
{
    return db::sql::text(stored);
}

} // namespace kovra::master
