/*
 * Keeps a sheet's added rows in memory and writes them as sheet XML between two given blocks of
 * bytes. Setting a value goes through cell(), which creates the row and cell when missing; reading
 * and clearing go through findCell(), which creates nothing. Texts are held as indexes into the
 * shared strings. Rows ascend by number and the cells of a row by column, and the binary search,
 * usedArea() and the output order all depend on that.
 */
#include "spreadsheet/AddedRows.h"

#include "spreadsheet/SharedStrings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <string_view>

namespace kovra::spreadsheet {

namespace {

// 65536 bytes: the fill level at which write() hands its buffer to the device.
constexpr qsizetype kWriteBuffer = 1 << 16;

// The first of a row's cells at `column` or right of it.
template <typename Cells> auto firstCellFrom(Cells& cells, int column)
{
    // Needs cells sorted by column. With cells in columns 2, 5 and 9, asking for 5 finds that
    // cell, 6 finds the one in 9, and 10 gives the end.
    return std::lower_bound(cells.begin(), cells.end(), column,
                            [](const auto& cell, int wanted) { return cell.column < wanted; });
}

// The cell at `ref` among `rows`; null when there is none.
template <typename Rows> auto findCell(Rows& rows, const CellRef& ref)
{
    const auto row = rows.find(ref.row());
    // decltype does not evaluate its operand, so naming the row here is harmless even when the
    // search found none.
    decltype(&*row->second.cells.begin()) none = nullptr;
    if (row == rows.end())
        return none;
    const auto found = firstCellFrom(row->second.cells, ref.column());
    return found == row->second.cells.end() || found->column != ref.column() ? none : &*found;
}

} // namespace

AddedRows::AddedRows(SharedStrings& sharedStrings, std::function<int(int column)> newCellFormat)
    : m_sharedStrings(sharedStrings)
    , m_newCellFormat(std::move(newCellFormat))
{}

void AddedRows::setNumber(const CellRef& ref, double value)
{
    AddedCell& added = cell(ref);
    added.holds = AddedCell::Holds::Number;
    added.number = value;
}

void AddedRows::setText(const CellRef& ref, const QString& text)
{
    AddedCell& added = cell(ref);
    added.holds = AddedCell::Holds::Text;
    added.text = m_sharedStrings.indexOf(text);
}

// The cell stays with its format and is written out empty. Clearing a cell that does not exist
// adds none.
void AddedRows::clear(const CellRef& ref)
{
    if (AddedCell* added = findCell(m_rows, ref))
        added->holds = AddedCell::Holds::Nothing;
}

QVariant AddedRows::value(const CellRef& ref) const
{
    const AddedCell* added = findCell(m_rows, ref);
    // A missing cell is treated like an empty one, and both give an invalid QVariant.
    switch (added ? added->holds : AddedCell::Holds::Nothing) {
    case AddedCell::Holds::Number:
        return added->number;
    case AddedCell::Holds::Text:
        return m_sharedStrings.text(added->text);
    case AddedCell::Holds::Nothing:
        break;
    }
    return {};
}

// Searches from the bottom and passes over cleared cells; 0 means that the column holds nothing.
int AddedRows::lastUsedRow(int column) const
{
    for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row) {
        const auto found = firstCellFrom(row->second.cells, column);
        if (found != row->second.cells.end() && found->column == column &&
            found->holds != AddedCell::Holds::Nothing)
            return row->first;
    }
    return 0;
}

void AddedRows::setHeight(int row, double points)
{
    // Creates the row when it is missing, so a row can have a height and no cells.
    m_rows[row].height = points;
}

// Removes the columns and closes the gap, only in the rows of the range. With cells in columns 2,
// 4, 5 and 8, erasing columns 4 to 5 drops two cells and moves 8 to 6. All cells to the right move
// by the same width, so the order holds.
void AddedRows::eraseColumns(const Range& range)
{
    const int width = range.columnCount();
    for (auto row = m_rows.lower_bound(range.firstRow());
         row != m_rows.end() && row->first <= range.lastRow(); ++row) {
        auto& cells = row->second.cells;
        auto cellEntry = cells.erase(firstCellFrom(cells, range.firstColumn()),
                                     firstCellFrom(cells, range.lastColumn() + 1));
        for (; cellEntry != cells.end(); ++cellEntry)
            cellEntry->column -= width;
    }
}

// Cleared cells count here, unlike in lastUsedRow(), but rows without cells do not. Cells in
// columns 3 and 5 of row 7 and column 2 of row 9 give rows 7 to 9, columns 2 to 5.
std::optional<Range> AddedRows::usedArea() const
{
    int firstRow = 0;
    int lastRow = 0;
    int firstColumn = CellRef::kMaxColumn;
    int lastColumn = 1;
    for (const auto& [number, row] : m_rows) {
        if (row.cells.empty())
            continue;
        if (firstRow == 0)
            firstRow = number;
        lastRow = number;
        firstColumn = std::min(firstColumn, row.cells.front().column);
        lastColumn = std::max(lastColumn, row.cells.back().column);
    }
    if (firstRow == 0)
        return std::nullopt;
    return Range(CellRef(firstRow, firstColumn), CellRef(lastRow, lastColumn));
}

// The reference holds only until the row's cells next change, since an insertion may move them. A
// new cell takes its format from its column.
AddedRows::AddedCell& AddedRows::cell(const CellRef& ref)
{
    const auto [row, isNew] = m_rows.try_emplace(ref.row());
    auto& cells = row->second.cells;
    // The rows of a list are alike: room for as many cells as the row before holds.
    if (isNew && row != m_rows.begin())
        cells.reserve(std::prev(row)->second.cells.size());
    const auto next = firstCellFrom(cells, ref.column());
    if (next != cells.end() && next->column == ref.column())
        return *next;
    return *cells.insert(next, AddedCell{ref.column(), m_newCellFormat(ref.column())});
}

bool AddedRows::write(QIODevice& device, QByteArrayView before, QByteArrayView after) const
{
    bool written = true;
    QByteArray buffer(before.data(), before.size());
    // A flush follows the row that reaches the limit, so the extra quarter, 16384 bytes, leaves
    // room for that row to run over without a new allocation.
    buffer.reserve(std::max(buffer.size(), kWriteBuffer) + kWriteBuffer / 4);
    const auto flush = [&] {
        // After a failed or short write nothing more is sent, though the loop runs on; the device
        // may then hold part of the output.
        written = written && device.write(buffer) == buffer.size();
        buffer.resize(0); // keeps its memory for the next rows
    };
    // Appended piece by piece, without a temporary per piece: a list has hundreds of thousands of
    // cells here.
    const auto append = [&](std::string_view text) {
        buffer.append(text.data(), qsizetype(text.size()));
    };
    // std::to_chars ignores the locale, so the decimal point never becomes a comma, and its
    // shortest form of a double fits into 32 characters.
    const auto appendNumber = [&](auto number) {
        std::array<char, 32> digits;
        append(std::string_view(digits.data(), std::to_chars(digits.begin(), digits.end(), number).ptr));
    };
    for (const auto& [number, row] : m_rows) {
        // An attribute is left open and the next piece brings its closing quote. Row 5 with height
        // 15 gives r="5" ht="15" customHeight="1"; a negative height leaves out the last two.
        append("<row r=\"");
        appendNumber(number);
        if (row.height >= 0) {
            append("\" ht=\"");
            appendNumber(row.height);
            append("\" customHeight=\"1");
        }
        append("\">");
        for (const AddedCell& cell : row.cells) {
            append("<c r=\"");
            // The temporary address lives until append() returns, which has copied it by then.
            append(CellRef(number, cell.column).a1Address().data());
            if (cell.format != 0) {
                append("\" s=\"");
                appendNumber(cell.format);
            }
            switch (cell.holds) {
            case AddedCell::Holds::Nothing:
                append("\"/>");
                break;
            case AddedCell::Holds::Number:
                append("\"><v>");
                appendNumber(cell.number);
                append("</v></c>");
                break;
            case AddedCell::Holds::Text:
                // The type "s" marks the value as an index into the shared strings, not as a
                // number.
                append("\" t=\"s\"><v>");
                appendNumber(cell.text);
                append("</v></c>");
                break;
            }
        }
        append("</row>");
        if (buffer.size() >= kWriteBuffer)
            flush();
    }
    // The closing block and the remaining rows go out together, even when there are no rows at
    // all.
    buffer += after;
    flush();
    return written;
}

} // namespace kovra::spreadsheet
