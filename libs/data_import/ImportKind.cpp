/*
 * Holds the fixed facts about each import kind, which the import and the preview use to check a
 * file's width and to choose between replacing and updating a table.
 */
#include "libs/data_import/ImportKind.h"

namespace kovra::data_import {

int columnCount(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Patients:
        return 5;
    case ImportKind::SurgeriesWithoutRobot:
        return 56;
    case ImportKind::SurgeriesWithRobot:
        return 57;
    case ImportKind::Staff:
        return 11;
    case ImportKind::Pathogens:
        return 4;
    }
    return 0;
}

bool replacesWholeTable(ImportKind kind)
{
    return kind == ImportKind::Staff || kind == ImportKind::Pathogens;
}

std::optional<ImportKind> importKindOf(int number)
{
    // The bounds are the first and last enumerators, so the cast is reached only for 0 to 4; 5 or
    // -1 gives nothing.
    if (number < 0 || number > 4)
        return std::nullopt;
    return static_cast<ImportKind>(number);
}

} // namespace kovra::data_import
