/*
 * Turns cell text into the form stored in the sheet XML and back. Both directions go through the
 * text once and recognise an escape by the same isEscapeAt() test.
 */
#include "spreadsheet/CellText.h"

namespace kovra::spreadsheet::cell_text {

namespace {
bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// Length 7 at `at`: "_x", four hex digits, "_".
bool isEscapeAt(QStringView text, qsizetype at)
{
    return at + 7 <= text.size() && text[at] == u'_' && text[at + 1] == u'x' && isHexDigit(text[at + 2]) &&
           isHexDigit(text[at + 3]) && isHexDigit(text[at + 4]) && isHexDigit(text[at + 5]) &&
           text[at + 6] == u'_';
}

// A carriage return counts as unfit, for an XML parser would read it back as a line feed.
bool fitsXml(QChar c)
{
    return c == u'\t' || c == u'\n' || (c >= u' ' && c != QChar(0xFFFE) && c != QChar(0xFFFF));
}

QString escapeOf(char16_t code)
{
    return QStringLiteral("_x%1_").arg(QString::number(code, 16).toUpper().rightJustified(4, u'0'));
}
} // namespace

QString escaped(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        // Text that itself reads "_x0041_" is stored as "_x005F_x0041_".
        if (!fitsXml(c) || (c == u'_' && isEscapeAt(text, at)))
            result += escapeOf(c.unicode());
        else
            result += c;
    }
    return result;
}

QString unescaped(QStringView stored)
{
    if (!stored.contains(QLatin1String("_x")))
        return stored.toString();
    QString result;
    result.reserve(stored.size());
    for (qsizetype at = 0; at < stored.size(); ++at) {
        if (isEscapeAt(stored, at)) {
            result += QChar(char16_t(stored.mid(at + 2, 4).toUShort(nullptr, 16)));
            // With the loop's own step this passes all seven characters, so "_x005F_x0041_" gives
            // "_" and then the plain text "x0041_", not "A".
            at += 6;
        } else {
            result += stored[at];
        }
    }
    return result;
}

} // namespace kovra::spreadsheet::cell_text
