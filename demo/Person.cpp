/*
 * Draws a surname, then a given name from the list for the sex, and joins kanji and readings
 * alike. Both sexes take two draws, so later draws do not shift.
 */
#include "demo/Person.h"

#include "demo/DemoHospital.h"

#include <iterator>

namespace kovra::demo {

Person randomPerson(Random& random, bool female)
{
    const Name& surname = kSurnames[random.below(int(std::size(kSurnames)))];
    const Name& given = female ? kFemaleNames[random.below(int(std::size(kFemaleNames)))]
                               : kMaleNames[random.below(int(std::size(kMaleNames)))];
    return {text(surname.kanji) + QStringLiteral("　") + text(given.kanji),
            text(surname.kana) + QStringLiteral("　") + text(given.kana)};
}

} // namespace kovra::demo
