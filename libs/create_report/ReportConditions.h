#pragma once

#include <QDate>
#include <QString>

namespace kovra::create_report {

// The conditions of a report output as the screen's fields give them. `refusal` is the message of
// the first condition that stops the output (an error box "エラー"); empty when the output may go on.
struct ReportConditions {
    QString refusal;
    QDate from;
    QDate to;

    bool passed() const { return refusal.isEmpty(); }
};

// The refusal of a period that runs backwards.
QString reversedPeriodRefusal();

// check_input: a target and a file name are given, both dates are dates as the forms write them, and
// the period does not run backwards (one day is a period).
ReportConditions check_input(bool targetChosen, const QString& fileName, const QString& fromText,
                             const QString& toText);

} // namespace kovra::create_report
