#pragma once

#include <QFlags>

namespace kovra::spreadsheet {

// The border lines of a range, as a spreadsheet program's border dialog offers them: the outer edges,
// the lines between the range's cells and the two diagonals of each cell.
enum class Edge {
    DiagonalDown = 0x01, // top left to bottom right
    DiagonalUp = 0x02,   // bottom left to top right
    Left = 0x04,
    Top = 0x08,
    Bottom = 0x10,
    Right = 0x20,
    InsideVertical = 0x40,
    InsideHorizontal = 0x80,
};
Q_DECLARE_FLAGS(Edges, Edge)
Q_DECLARE_OPERATORS_FOR_FLAGS(Edges)

inline constexpr Edges kOutline = Edges(Edge::Left) | Edge::Top | Edge::Bottom | Edge::Right;
inline constexpr Edges kDiagonals = Edges(Edge::DiagonalDown) | Edge::DiagonalUp;

// The sides of one cell's border; a range's edges map onto them cell by cell.
enum class CellSide {
    Left = 0x01,
    Right = 0x02,
    Top = 0x04,
    Bottom = 0x08,
    DiagonalDown = 0x10,
    DiagonalUp = 0x20,
};
Q_DECLARE_FLAGS(CellSides, CellSide)
Q_DECLARE_OPERATORS_FOR_FLAGS(CellSides)

// Thin lines in the automatic colour.
enum class LineStyle { None, Continuous, Dotted };

} // namespace kovra::spreadsheet
