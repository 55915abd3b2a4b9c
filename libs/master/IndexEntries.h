#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// The entries that the benchmark index masters share: the T-time in whole minutes and the infection
// rates in percent. An empty entry passes every check and is stored as null.
namespace kovra::master {

// The numeric test, then the integer test, which no negative T-time passes: the message of the first
// that fails.
std::optional<QString> checkTTime(const QString& text);

enum class RateFailure { NotNumber, TooManyPlaces, OutOfRange };

// The numeric test, the decimal-places test with two places, then the range test: a rate is a
// percentage, 0 to 100. A negative or non-finite rate ("1e400") would turn every SIR computed from it
// into nonsense or make the statistics fail.
std::optional<RateFailure> checkRate(const QString& text);

// Whether a number as written (blanks around it allowed) is a rate: a finite percentage from 0 to 100.
bool isPercentage(const QString& number);

// "SSI感染率{risk} を数値で入力して下さい。", "SSI感染率{risk} を小数点２桁までで入力して下さい。" or
// "SSI感染率{risk} を０以上１００以下で入力して下さい。"
QString rateMessage(RateFailure failure, const QString& risk);

// The values to store for entries that passed their checks: null for an empty entry.
QVariant storedTTime(const QString& text);
QVariant storedRate(const QString& text);

// A stored T-time or rate as its entry and label show it: null as the empty text.
QString shownValue(const QVariant& stored);

} // namespace kovra::master
