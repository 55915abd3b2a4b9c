/*
 * Finds a code's place in a choice list, numbers the free items and turns a typed operation time
 * into whole minutes.
 */
#include "libs/input_ope/OpeForm.h"

#include <limits>

namespace kovra::input_ope {

int CodeList::indexOfCode(const QString& code) const
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].code == code)
            return static_cast<int>(i);
    }
    return -1;
}

QString FreeItemDefinitions::codeOf(int section, int kind, int item)
{
    // Section, kind and item count from 0: (0, 0, 0) gives "111" and (1, 2, 1) gives "232".
    return QString::number((section + 1) * 100 + (kind + 1) * 10 + item + 1);
}

std::optional<qint64> operationMinutes(const QString& typed)
{
    if (typed.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : typed) {
        const char16_t unit = c.unicode();
        const int digit = unit >= u'0' && unit <= u'9'             ? unit - u'0'
                          : unit >= u'\uFF10' && unit <= u'\uFF19' ? unit - u'\uFF10'
                                                                   : -1;
        // Tested before multiplying, so value * 10 + digit can't overflow. A sign, space or colon
        // also ends here.
        if (digit < 0 || value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace kovra::input_ope
