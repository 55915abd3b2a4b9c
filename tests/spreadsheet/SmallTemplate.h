#pragma once

#include <QByteArray>
#include <QString>

namespace kovra::spreadsheet::test {

// A small template written with libxlsxwriter, as a spreadsheet program would save one:
// "Sheet1" (active): A1 "見出し" in bold, B1 "00123" as text, C1 42 as "0.00" in italics, G2 "右",
//   E3:F3 merged ("結合"), B5:C6 merged, column B 20 wide, E:F 15 wide, column D formatted "0.0",
//   print area A1:H10, a picture at I1 (a drawing part with an image part);
// "Data": A1 7, A3 "x", B2 the formula =A1*2, A10 formatted but empty;
// the workbook-level name "Total" = Sheet1!$C$1.
void writeSmallTemplate(const QString& path);

// A template without any text, which therefore has no shared string table: "Sheet1" with A1 = 1.
void writeTemplateWithoutTexts(const QString& path);

// One entry of a zip archive.
QByteArray readEntry(const QString& archivePath, const QString& entry);
// Replaces (or adds) one entry of a zip archive.
void replaceEntry(const QString& archivePath, const QString& entry, const QByteArray& content);

} // namespace kovra::spreadsheet::test
