#include "libs/master/FieldChecks.h"

#include <QRegularExpression>
#include <algorithm>

namespace kovra::master {

namespace {
bool asciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool asciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
// Half-width in the East Asian sense: printable ASCII, the blank included.
bool halfWidth(QChar c)
{
    return c >= u' ' && c <= u'~';
}
} // namespace

bool check_number(const QString& text)
{
    if (!std::all_of(text.cbegin(), text.cend(), halfWidth))
        return false;
    // Infinity and NaN are not numbers anybody types into a master.
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    return number.match(text).hasMatch();
}

bool check_integer(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), asciiDigit);
}

bool check_numcnt(const QString& text, int places)
{
    if (!text.contains(u'.'))
        return true;
    return text.section(u'.', 1, 1).size() <= places;
}

std::optional<QString> check_display_order(const QString& order)
{
    if (order.isEmpty())
        return QStringLiteral("表示順を入力して下さい。");
    if (!check_number(order))
        return QStringLiteral("表示順を数値で入力して下さい。");
    // A run of digits too long for the column is no display order either.
    bool fits = false;
    order.toInt(&fits);
    if (!check_integer(order) || !fits)
        return QStringLiteral("表示順を整数値で入力して下さい。");
    return std::nullopt;
}

bool asciiLettersAndDigits(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return asciiDigit(c) || asciiLetter(c); });
}

} // namespace kovra::master
