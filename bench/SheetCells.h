#pragma once

#include <QString>
#include <QVariant>
#include <vector>

// The cells of a workbook's first sheet, read back with the workbook engine: the workbook benchmarks
// compare what the engine wrote with what their reference wrote, cell by cell.
namespace kovra::bench {

// Row by row from row 1 up to the last used row of column A: texts and numbers, an invalid value for
// an empty cell.
struct SheetCells {
    int columns = 0;
    std::vector<std::vector<QVariant>> rows;
};

SheetCells readCells(const QString& path, int columns);

// Throws std::runtime_error naming the first cell where `reference` differs from `ours`; numbers need
// only agree to 16 significant digits.
void requireSameCells(const SheetCells& ours, const SheetCells& reference, const QString& referenceName);

} // namespace kovra::bench
