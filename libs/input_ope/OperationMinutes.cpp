/*
 * Builds the number digit by digit, so a sign, blank or unit anywhere refuses the whole text; "９0"
 * becomes 9, then 90.
 */
#include "libs/input_ope/OperationMinutes.h"

#include <limits>

namespace kovra::input_ope {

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
        // Tested before multiplying, because signed overflow would be undefined and could not be
        // detected afterwards.
        if (digit < 0 || value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace kovra::input_ope
