#pragma once

#include <QString>
#include <QStringList>
#include <vector>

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

// A text field of a layout and the characters its column holds.
struct TextField {
    int column = 0; // counted from 1, as the layout numbers them
    QString name;   // the table's column
    int length = 0;
};

// For each of `textFields` that holds more characters than its column: "{column}列目（{name}）は{length}
// 文字以内で入力して下さい。", in column order. A field beyond the end of the row is not checked.
QStringList checkTextLengths(const QStringList& fields, const std::vector<TextField>& textFields);

// The refusal of the first row with errors: "Line:" and its number, then the messages one per line.
QString rowErrorText(int row, const QStringList& messages);

} // namespace kovra::data_import
