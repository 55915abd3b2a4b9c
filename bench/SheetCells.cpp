/*
 * Loads the first sheet of a workbook into plain rows of values and compares two such tables. Both
 * files pass through the same reader, so differences come from the stored cells, and the
 * comparison stops at the first one by throwing.
 */
#include "SheetCells.h"

#include "spreadsheet/CellRef.h"
#include "spreadsheet/Sheet.h"
#include "spreadsheet/Workbook.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace kovra::bench {

namespace {

// Numbers agree to the 16 significant digits that libxlsxwriter writes (the engine writes 17).
bool sameValue(const QVariant& ours, const QVariant& reference)
{
    if (ours.typeId() != QMetaType::Double || reference.typeId() != QMetaType::Double)
        return ours == reference;
    const double a = ours.toDouble();
    const double b = reference.toDouble();
    // The tolerance grows with the larger magnitude: around 1000 it is 1e-12. Two zeros pass
    // because the comparison includes equality.
    return std::abs(a - b) <= 1e-15 * std::max(std::abs(a), std::abs(b));
}

} // namespace

SheetCells readCells(const QString& path, int columns)
{
    spreadsheet::Workbook workbook(path);
    const spreadsheet::Sheet& sheet = workbook.sheet(0);
    SheetCells cells{columns, {}};
    // Column 1 alone decides where reading ends; rows below its last used cell are left out even
    // if other columns go on.
    for (int row = 1; row <= sheet.lastUsedRow(1); ++row) {
        std::vector<QVariant> values;
        for (int column = 1; column <= columns; ++column)
            values.push_back(sheet.value(spreadsheet::CellRef(row, column)));
        cells.rows.push_back(std::move(values));
    }
    return cells;
}

void requireSameCells(const SheetCells& ours, const SheetCells& reference, const QString& referenceName)
{
    const auto fail = [&](const QString& what) {
        throw std::runtime_error(
            QStringLiteral("%1 wrote other cells than ours: %2").arg(referenceName, what).toStdString());
    };
    // Comes before the loop, which indexes the reference's rows by ours.
    if (ours.rows.size() != reference.rows.size())
        fail(QStringLiteral("%1 rows against %2").arg(reference.rows.size()).arg(ours.rows.size()));
    for (size_t row = 0; row < ours.rows.size(); ++row) {
        for (size_t column = 0; column < ours.rows[row].size(); ++column) {
            const QVariant& expected = ours.rows[row][column];
            const QVariant& found = reference.rows[row].at(column);
            if (!sameValue(expected, found))
                fail(QStringLiteral("%1 holds \"%2\" against \"%3\"")
                         .arg(spreadsheet::CellRef(int(row) + 1, int(column) + 1).toA1(), found.toString(),
                              expected.toString()));
        }
    }
}

} // namespace kovra::bench
