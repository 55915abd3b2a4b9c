#pragma once

#include "spreadsheet/CellRef.h"

namespace kovra::spreadsheet {

// A rectangle of cells, from its top-left to its bottom-right cell.
class Range {
public:
    // The corners may come in any order.
    Range(const CellRef& corner, const CellRef& oppositeCorner);
    explicit Range(const CellRef& cell)
        : Range(cell, cell)
    {}
    // "B3", "A4:M20" or whole columns "AQ:AQ"; throws Error on anything else.
    static Range fromA1(QStringView text);
    // Whole columns, every row of the sheet.
    static Range columns(int firstColumn, int lastColumn);

    const CellRef& first() const { return m_first; }
    const CellRef& last() const { return m_last; }
    int firstRow() const { return m_first.row(); }
    int lastRow() const { return m_last.row(); }
    int firstColumn() const { return m_first.column(); }
    int lastColumn() const { return m_last.column(); }
    int columnCount() const { return lastColumn() - firstColumn() + 1; }
    bool coversWholeColumns() const { return firstRow() == 1 && lastRow() == CellRef::kMaxRow; }

    // "A4:M20", or "B3" for a single cell.
    QString toA1() const;

private:
    CellRef m_first;
    CellRef m_last;
};

} // namespace kovra::spreadsheet
