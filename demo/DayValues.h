#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <vector>

namespace kovra::demo {

// Statement values of the days around the operation range, made once: the date and the year and
// month of a record ID drawn that day.
struct DayValue {
    QVariant date;
    QVariant year;
    QVariant month;
    QString yearMonth;
};

class DayValues {
public:
    DayValues(const QDate& first, const QDate& last);
    const DayValue& operator[](const QDate& day) const { return m_values[size_t(m_first.daysTo(day))]; }

private:
    QDate m_first;
    std::vector<DayValue> m_values;
};

} // namespace kovra::demo
