#pragma once

#include <QStringView>

// How much room text takes in a cell, for sizing columns and growing rows where text wraps. Widths are
// in the unit of column widths, the width of a digit of the workbook's font; the templates' font is
// Calibri 11 pt, whose digit is 7 pixels at 96 dpi. A Japanese character is as wide as the font is
// high, 15 pixels, a Latin letter at most about a digit and a fifth, and a cell keeps a margin on
// either side of its text. Office programs don't grow a row for wrapped text on their own (LibreOffice
// keeps the height the file gives), so the writer of a row sets it.
namespace kovra::spreadsheet {

// The height of a line of 11-point text in a row, in points.
inline constexpr double kLineHeight = 15;

// The width of a column that shows `text` in `lines` lines of equal length.
double columnWidthFor(QStringView text, int lines = 1);

// The lines `text` takes in a cell of a column `columnWidth` wide that wraps it: a line breaks at a
// line feed, at a space and between Japanese characters, and inside a word longer than the line.
int wrappedLines(QStringView text, double columnWidth);

} // namespace kovra::spreadsheet
