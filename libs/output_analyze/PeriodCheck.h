#pragma once

#include <QDate>
#include <QString>

namespace kovra::output_analyze {

// The period of a run as the two date fields give it. `refusalTitle` and `refusal` name the first
// field that stops the run; both are empty when the period can be counted.
struct PeriodCheck {
    QString refusalTitle;
    QString refusal;
    QDate from;
    QDate to;

    bool passed() const { return refusal.isEmpty(); }
};

// check_input: both dates must be filled in, be dates as the forms write them, and not run backwards
// (a reversed period would write an empty workbook without a word; one day is a period).
PeriodCheck check_input(const QString& fromText, const QString& toText);

} // namespace kovra::output_analyze
