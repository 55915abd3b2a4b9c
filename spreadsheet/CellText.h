#pragma once

#include <QString>
#include <QStringView>

// Cell text as stored in the sheet XML. Characters that XML can't hold (control characters) are
// written as "_xHHHH_", and an underscore that would otherwise read as the start of such an escape
// as "_x005F_", the way spreadsheet programs store them.
namespace kovra::spreadsheet::cell_text {

QString escaped(QStringView text);
QString unescaped(QStringView stored);

} // namespace kovra::spreadsheet::cell_text
