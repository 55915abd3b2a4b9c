#pragma once

#include "spreadsheet/CellRef.h"
#include "spreadsheet/Range.h"

#include <QByteArrayView>
#include <QIODevice>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kovra::spreadsheet {

class SharedStrings;

// The rows of a sheet below the last row of the opened template. They are not XML at all until the
// sheet is written: a list fills hundreds of thousands of cells here, each held in a few bytes.
class AddedRows {
public:
    // `newCellFormat` gives the format a cell takes when it is first written: its column's.
    AddedRows(SharedStrings& sharedStrings, std::function<int(int column)> newCellFormat);

    void setNumber(const CellRef& ref, double value);
    // A non-empty text, kept as its shared string.
    void setText(const CellRef& ref, const QString& text);
    // Empties the cell if there is one; its format stays.
    void clear(const CellRef& ref);
    QVariant value(const CellRef& ref) const;
    // The last row whose cell in `column` holds a value; 0 for none.
    int lastUsedRow(int column) const;

    template <typename NewFormat> void reformat(const CellRef& ref, NewFormat newFormat)
    {
        AddedCell& added = cell(ref);
        added.format = newFormat(added.format);
    }
    void setHeight(int row, double points);

    // Deletes the cells of `range`; those right of it in the same rows move left.
    void eraseColumns(const Range& range);

    // The rows and columns that hold cells; none when no row does.
    std::optional<Range> usedArea() const;

    bool empty() const { return m_rows.empty(); }
    // Writes `before`, the rows as sheet XML and `after`; false when the device refused a write.
    bool write(QIODevice& device, QByteArrayView before, QByteArrayView after) const;

private:
    struct AddedCell {
        enum class Holds : unsigned char { Nothing, Number, Text };
        int column;
        int format;
        Holds holds = Holds::Nothing;
        int text = 0; // index into the shared strings
        double number = 0;
    };
    struct AddedRow {
        std::vector<AddedCell> cells; // by column, ascending
        double height = -1;           // in points, when the row has a height of its own
    };

    AddedCell& cell(const CellRef& ref);

    SharedStrings& m_sharedStrings;
    std::function<int(int column)> m_newCellFormat;
    std::map<int, AddedRow> m_rows; // by row number
};

} // namespace kovra::spreadsheet
