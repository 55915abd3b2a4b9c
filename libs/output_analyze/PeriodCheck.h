#pragma once

#include <QDate>
#include <QString>

namespace kovra::output_analyze {

// The period of a run as the two date fields give it. `refusalTitle` and `refusal` name the first
// field that stops the run; both are empty when the period can be counted. The order of the two
// dates is not looked at: a reversed period counts nothing.
struct PeriodCheck {
    QString refusalTitle;
    QString refusal;
    QDate from;
    QDate to;

    bool passed() const { return refusal.isEmpty(); }
};

// check_input: both dates must be filled in and be dates as the forms write them.
PeriodCheck check_input(const QString& fromText, const QString& toText);

} // namespace kovra::output_analyze
