#pragma once

#include <QString>
#include <QStringView>
#include <array>

namespace kovra::spreadsheet {

// One cell of a sheet, by 1-based row and column number ("B3" is row 3, column 2).
class CellRef {
public:
    static constexpr int kMaxRow = 1048576;
    static constexpr int kMaxColumn = 16384;

    // Throws Error when the row or column lies outside a sheet.
    CellRef(int row, int column);
    // "B3" or "$B$3"; throws Error on anything else.
    static CellRef fromA1(QStringView address);

    int row() const { return m_row; }
    int column() const { return m_column; }
    QString toA1() const;
    // The same as zero-ended characters, without a QString: a list writes hundreds of thousands of cells.
    std::array<char, 12> a1Address() const;

    // 1 → "A", 27 → "AA".
    static QString columnName(int column);
    // "A" → 1, "AA" → 27; throws Error on anything but letters of a column inside a sheet.
    static int columnNumber(QStringView letters);

    bool operator==(const CellRef&) const = default;

private:
    int m_row;
    int m_column;
};

} // namespace kovra::spreadsheet
