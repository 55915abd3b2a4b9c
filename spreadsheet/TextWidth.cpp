/*
 * Estimates text widths from two character classes, full and half width, without measuring a font.
 * columnWidthFor() sums them for a column's width, and wrappedLines() lays the same widths out
 * greedily to count lines.
 */
#include "spreadsheet/TextWidth.h"

#include <QList>
#include <algorithm>

namespace kovra::spreadsheet {

namespace {

constexpr double kFullWidth = 15.0 / 7.0;
constexpr double kHalfWidth = 1.2;
constexpr double kMargin = 1.5;

bool isFullWidth(char32_t point)
{
    const bool halfWidthKana = point >= 0xFF61 && point <= 0xFF9F;
    return point >= 0x1100 && !halfWidthKana;
}

} // namespace

double columnWidthFor(QStringView text, int lines)
{
    double width = 0;
    for (const char32_t point : text.toUcs4())
        width += isFullWidth(point) ? kFullWidth : kHalfWidth;
    // "日本語AB" in one line is 3 × 15/7 + 2 × 1.2 + 1.5, about 10.3.
    return width / std::max(lines, 1) + kMargin;
}

int wrappedLines(QStringView text, double columnWidth)
{
    const double room = std::max(columnWidth - kMargin, kFullWidth);
    int lines = 1;
    double used = 0; // of the current line
    double word = 0; // the Latin word not yet placed
    const auto place = [&](double width) {
        if (used > 0 && used + width > room) {
            ++lines;
            used = 0;
        }
        used += width;
        for (; used > room; used -= room) // a word longer than a line
            ++lines;
    };
    for (const char32_t point : text.toUcs4()) {
        if (point == u'\n' || point == u' ' || isFullWidth(point)) {
            place(word);
            word = 0;
        }
        if (point == u'\n') {
            ++lines;
            used = 0;
        } else if (point == u' ') {
            used = std::min(used + kHalfWidth, room); // a space may end a line
        } else if (isFullWidth(point)) {
            place(kFullWidth);
        } else {
            word += kHalfWidth;
        }
    }
    place(word);
    return lines;
}

} // namespace kovra::spreadsheet
