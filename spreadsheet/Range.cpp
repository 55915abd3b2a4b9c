/*
 * Builds cell rectangles from corners, column numbers or A1 text; each way ends in the constructor
 * that puts the corners in order, so the first cell is never below or right of the last.
 */
#include "spreadsheet/Range.h"

#include "spreadsheet/Error.h"

#include <algorithm>

namespace kovra::spreadsheet {

namespace {
bool isColumnLetters(QStringView text)
{
    // The empty check matters: all_of is true for no characters, so ":" would otherwise pass as
    // whole columns.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}
} // namespace

// Rows and columns are ordered separately: corners D2 and B7 give B2:D7.
Range::Range(const CellRef& corner, const CellRef& oppositeCorner)
    : m_first(std::min(corner.row(), oppositeCorner.row()),
              std::min(corner.column(), oppositeCorner.column()))
    , m_last(std::max(corner.row(), oppositeCorner.row()), std::max(corner.column(), oppositeCorner.column()))
{}

Range Range::fromA1(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return Range(CellRef::fromA1(text));
    const QStringView from = text.left(colon);
    const QStringView to = text.mid(colon + 1);
    if (isColumnLetters(from) && isColumnLetters(to))
        return columns(CellRef::columnNumber(from), CellRef::columnNumber(to));
    // The split was at the first colon, so "A1:B2:C3" leaves a second one in `to`.
    if (to.contains(u':'))
        throw Error(QStringLiteral("セル範囲が正しくありません: %1").arg(text));
    return Range(CellRef::fromA1(from), CellRef::fromA1(to));
}

Range Range::columns(int firstColumn, int lastColumn)
{
    return Range(CellRef(1, firstColumn), CellRef(CellRef::kMaxRow, lastColumn));
}

QString Range::toA1() const
{
    return m_first == m_last ? m_first.toA1() : m_first.toA1() + u':' + m_last.toA1();
}

} // namespace kovra::spreadsheet
