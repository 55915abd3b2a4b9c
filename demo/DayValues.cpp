/*
 * Fills one entry per day, both ends included, because a lookup uses the distance from the first
 * day as index.
 */
#include "demo/DayValues.h"

#include "db/Dialect.h"
#include "demo/Identifiers.h"

namespace kovra::demo {

DayValues::DayValues(const QDate& first, const QDate& last)
    : m_first(first)
{
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        // 1 April 2026 gives 26, 04 and 2604.
        const QString year = padded(day.year() % 100, 2);
        const QString month = padded(day.month(), 2);
        m_values.push_back({db::dialect::dateValue(day), year, month, year + month});
    }
}

} // namespace kovra::demo
