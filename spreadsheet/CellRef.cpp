/*
 * Converts between A1 addresses and 1-based row and column numbers, and answers input outside a
 * sheet with an Error. Addresses read by fromA1() end in the constructor, whose range check is
 * what toA1() and a1Address() rely on. Column letters are base 26 digits that run from 1 to 26,
 * with no zero.
 */
#include "spreadsheet/CellRef.h"

#include "spreadsheet/Error.h"

#include <algorithm>
#include <charconv>

namespace kovra::spreadsheet {

namespace {
bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

Error badAddress(QStringView address)
{
    return Error(QStringLiteral("セル番地が正しくありません: %1").arg(address));
}
} // namespace

CellRef::CellRef(int row, int column)
    : m_row(row)
    , m_column(column)
{
    if (row < 1 || row > kMaxRow || column < 1 || column > kMaxColumn)
        throw Error(QStringLiteral("セルがシートの範囲外です: 行 %1, 列 %2").arg(row).arg(column));
}

CellRef CellRef::fromA1(QStringView address)
{
    qsizetype at = 0;
    const auto skipDollar = [&] {
        if (at < address.size() && address[at] == u'$')
            ++at;
    };
    skipDollar();
    const qsizetype lettersStart = at;
    while (at < address.size() && isAsciiLetter(address[at]))
        ++at;
    const QStringView letters = address.mid(lettersStart, at - lettersStart);
    skipDollar();
    const QStringView digits = address.mid(at);
    // Seven digits make 9999999 at most, so toInt() below can't overflow. "B03" is refused, not
    // read as B3.
    if (letters.isEmpty() || letters.size() > 3 || digits.isEmpty() || digits.size() > 7 ||
        digits[0] == u'0' || !std::all_of(digits.begin(), digits.end(), isAsciiDigit))
        throw badAddress(address);
    const int row = digits.toInt();
    if (row > kMaxRow)
        throw badAddress(address);
    return CellRef(row, columnNumber(letters));
}

QString CellRef::toA1() const
{
    return columnName(m_column) + QString::number(m_row);
}

std::array<char, 12> CellRef::a1Address() const
{
    std::array<char, 12> address{};
    char letters[3];
    int count = 0;
    // The letters come out last first. For 28, 27 % 26 = 1 gives B, then 27 / 26 = 1 gives A; the
    // next loop turns them round to "AB".
    for (int column = m_column; column > 0; column = (column - 1) / 26)
        letters[count++] = char('A' + (column - 1) % 26);
    char* at = address.data();
    while (count > 0)
        *at++ = letters[--count];
    // The longest address, "XFD1048576", takes 10 characters. The end passed here leaves the
    // array's last byte at zero, so the text stays zero-ended.
    std::to_chars(at, address.data() + address.size() - 1, m_row);
    return address;
}

QString CellRef::columnName(int column)
{
    if (column < 1 || column > kMaxColumn)
        throw Error(QStringLiteral("列番号がシートの範囲外です: %1").arg(column));
    QString name;
    for (; column > 0; column = (column - 1) / 26)
        name.prepend(QChar(u'A' + (column - 1) % 26));
    return name;
}

int CellRef::columnNumber(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        throw badAddress(letters);
    int column = 0;
    for (const QChar c : letters) {
        if (!isAsciiLetter(c))
            throw badAddress(letters);
        // "AB" gives 1, then 1 * 26 + 2 = 28. Three letters reach 18278, hence the check after the
        // loop.
        column = column * 26 + (c.toUpper().unicode() - u'A' + 1);
    }
    if (column > kMaxColumn)
        throw badAddress(letters);
    return column;
}

} // namespace kovra::spreadsheet
