#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kovra::spreadsheet::test {

// A saved workbook as an independent reader sees it: /usr/bin/python3 with openpyxl reads it and
// reports its sheets, names and cells (read_workbook.py).
class WorkbookDump {
public:
    explicit WorkbookDump(const QString& path);

    // Why the workbook can't be trusted: openpyxl couldn't read it or warned about it, or its package
    // doesn't match up (content types, relationships, parts). Empty for a sound workbook.
    QStringList problems() const { return m_problems; }

    // The package's parts ("xl/workbook.xml"), sorted.
    QStringList parts() const;
    QStringList sheetNames() const;
    int activeSheet() const { return m_root.value(QLatin1String("activeSheet")).toInt(); }
    int cellFormatCount() const { return m_root.value(QLatin1String("cellFormatCount")).toInt(); }
    // "name@localSheetId=value" (no "@…" for a workbook-level name), sorted.
    QStringList definedNames() const;

    QJsonObject sheet(const QString& name) const;
    // The cell's entry: value, type, numberFormat, bold, italic, fill, fillColour, left, right, top,
    // bottom, diagonal, diagonalUp, diagonalDown. Empty for a cell without value or format.
    QJsonObject cell(const QString& sheet, const QString& address) const;
    // The cell's value; an invalid QVariant for an empty cell.
    QVariant value(const QString& sheet, const QString& address) const;

private:
    QJsonObject m_root;
    QStringList m_problems;
};

} // namespace kovra::spreadsheet::test
