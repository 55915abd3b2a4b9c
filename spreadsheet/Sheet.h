#pragma once

#include "spreadsheet/AddedRows.h"
#include "spreadsheet/Border.h"
#include "spreadsheet/CellRef.h"
#include "spreadsheet/Range.h"
#include "spreadsheet/Rgb.h"

#include <QIODevice>
#include <QString>
#include <QVariant>
#include <map>
#include <pugixml.hpp>
#include <utility>
#include <vector>

namespace kovra::spreadsheet {

class SharedStrings;
class Styles;

// One worksheet of a Workbook. Rows and cells are indexed when the sheet is opened, so that a write
// finds or places its cell without going through the sheet's XML. Rows below the last row of the
// opened sheet are AddedRows, held compactly until the sheet is written.
class Sheet {
public:
    // Throws Error when the document isn't a worksheet or its rows and cells are out of order.
    Sheet(pugi::xml_document& document, Styles& styles, SharedStrings& sharedStrings);
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    // Values replace what the cell held (a formula included); the cell keeps its format. A cell that
    // didn't exist takes the format of its row or column, as typing into it would.
    void setNumber(const CellRef& cell, double value);
    // Stored as text whatever it looks like ("00123" keeps its zeros); an empty text empties the cell.
    void setText(const CellRef& cell, const QString& text);
    // A number (double), a text (QString), a truth value (bool) or, for an empty cell, an invalid
    // QVariant. A formula's last computed value.
    QVariant value(const CellRef& cell) const;
    // The last row whose cell in `column` holds a value or a formula; 0 for none.
    int lastUsedRow(int column) const;

    // Deletes the cells of `range`; the cells right of it in the same rows move left to take their
    // place, merged areas with them. Whole columns take their widths and formats along. Throws Error,
    // changing nothing, when a cell to move holds a formula or a merged area reaches out of the rows.
    void deleteShiftLeft(const Range& range);

    // Every cell of the range gets a format of its own: keep ranges to the cells in use.
    void setBorder(const Range& range, Edges edges, LineStyle style);
    void setSolidFill(const Range& range, Rgb colour);
    void setRowHeight(int firstRow, int lastRow, double points);
    // The width of `column` (from 1) in digits of the workbook's font, as the column definitions give
    // it; Excel's default where they don't.
    double columnWidth(int column) const;

    // Whether the sheet's tab is selected (workbook views select the active sheet's tab).
    void setSelected(bool selected);
    bool isSelected() const;
    // Brings the sheet's stated used area up to date; done before saving.
    void updateDimension();
    // The worksheet's XML as saved, the rows added below the opened ones included; false when the
    // device refused a write.
    bool write(QIODevice& device);

private:
    struct Row {
        pugi::xml_node node;
        // By column, ascending: a row is mostly written left to right, and a list has hundreds of
        // thousands of cells, which a vector holds without an allocation each.
        std::vector<std::pair<int, pugi::xml_node>> cells;
    };
    struct ColumnFormat {
        int first;
        int last;
        int format;
    };

    void index();
    void indexColumnFormats();
    Row& row(int number);
    pugi::xml_node cell(const CellRef& ref);
    pugi::xml_node existingCell(const CellRef& ref) const;
    int formatForNewCell(const Row& row, int column) const;
    int columnFormat(int column) const;
    bool isAdded(int row) const { return row > m_lastOpenedRow; }
    template <typename NewFormat> void reformat(const CellRef& ref, NewFormat newFormat);
    void deleteShiftLeftInMerges(const Range& range);
    void deleteShiftLeftInColumns(const Range& range);

    pugi::xml_document& m_document;
    pugi::xml_node m_worksheet;
    pugi::xml_node m_sheetData;
    Styles& m_styles;
    SharedStrings& m_sharedStrings;
    std::map<int, Row> m_rows;                 // by row number
    int m_lastOpenedRow = 0;                   // rows after it are added rows
    AddedRows m_addedRows;                     // the rows after it
    std::vector<ColumnFormat> m_columnFormats; // from the column definitions
};

} // namespace kovra::spreadsheet
