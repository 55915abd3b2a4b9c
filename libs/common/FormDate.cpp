#include "libs/common/FormDate.h"

namespace kovra::common {

namespace {

// Reads the ASCII digits at `at` into `value`, moving `at` past them; false unless there are at
// least `fewest` and at most `most`.
bool readDigits(QStringView text, qsizetype& at, qsizetype fewest, qsizetype most, int& value)
{
    value = 0;
    const qsizetype start = at;
    while (at < text.size() && at - start < most && text[at] >= u'0' && text[at] <= u'9')
        value = value * 10 + (text[at++].unicode() - u'0');
    return at - start >= fewest;
}

bool readSlash(QStringView text, qsizetype& at)
{
    if (at == text.size() || text[at] != u'/')
        return false;
    ++at;
    return true;
}

} // namespace

// Read by hand rather than by a pattern: an import checks and converts several dates on each of
// hundreds of thousands of rows.
QDate parseFormDate(QStringView text)
{
    const qsizetype blank = text.indexOf(u' ');
    const QStringView datePart = blank < 0 ? text : text.first(blank);
    qsizetype at = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    if (!readDigits(datePart, at, 4, 4, year) || !readSlash(datePart, at) ||
        !readDigits(datePart, at, 1, 2, month) || !readSlash(datePart, at) ||
        !readDigits(datePart, at, 1, 2, day) || at != datePart.size())
        return {};
    return QDate(year, month, day);
}

QString formatFormDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

} // namespace kovra::common
