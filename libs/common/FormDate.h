#pragma once

#include <QDate>
#include <QString>

// Dates as the screens' fields take and show them.
namespace kovra::common {

// Reads a form date: a calendar date written year/month/day with "/", a four-digit year and a
// month and day of one or two digits; text after the first blank is ignored. Invalid otherwise.
QDate parseFormDate(QStringView text);

// A date as the form shows it, "yyyy/MM/dd"; the empty text for an invalid date.
QString formatFormDate(const QDate& date);

} // namespace kovra::common
