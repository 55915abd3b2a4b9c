/*
 * Builds a running total of day weights, where entry i belongs to `first` plus i days and working
 * days weigh most.
 */
#include "demo/Calendar.h"

#include "demo/DemoHospital.h"

namespace kovra::demo {

Calendar::Calendar(const QDate& today)
{
    first = today.addYears(-kYearsOfOperations).addDays(1);
    double sum = 0;
    for (QDate day = first; day <= today; day = day.addDays(1)) {
        // New Year is tested first, so Saturday 2 January weighs 0.1, not 0.15. An ordinary week
        // adds 5.25.
        const double weight = isNewYear(day)         ? 0.1
                              : day.dayOfWeek() == 7 ? 0.1
                              : day.dayOfWeek() == 6 ? 0.15
                                                     : 1.0;
        cumulative.push_back(sum += weight);
    }
}

bool Calendar::isNewYear(const QDate& day)
{
    return (day.month() == 12 && day.day() >= 29) || (day.month() == 1 && day.day() <= 3);
}

bool Calendar::isQuiet(const QDate& day)
{
    return day.dayOfWeek() >= 6 || isNewYear(day);
}

} // namespace kovra::demo
