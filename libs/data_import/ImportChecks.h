#pragma once

#include <QString>
#include <QStringList>

namespace kovra::data_import {

// check_number: a whole number (digits, an optional leading sign, blanks around it tolerated) written
// in half-width characters only.
bool check_number(const QString& text);

// checkDate: the text before the first blank is a date written year/month/day with "/".
bool checkDate(const QString& text);

// The messages of one data row, every check of the layout in message order; empty when the row may
// be imported. `fields` has the layout's column count.
QStringList checkPatientRow(const QStringList& fields, const QString& patientIdLength);
QStringList checkSurgeryRow(const QStringList& fields);
QStringList checkStaffRow(const QStringList& fields, const QString& staffIdLength);
QStringList checkPathogenRow(const QStringList& fields);

// The refusal of the first row with errors: "Line:" and its number, then the messages one per line.
QString rowErrorText(int row, const QStringList& messages);

} // namespace kovra::data_import
