/*
 * Searches from the front by exact comparison; the first match wins, and an empty code finds entry
 * 0.
 */
#include "libs/input_ope/CodeList.h"

namespace kovra::input_ope {

int CodeList::indexOfCode(const QString& code) const
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].code == code)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace kovra::input_ope
