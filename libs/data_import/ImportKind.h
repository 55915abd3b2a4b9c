#pragma once

#include <optional>

namespace kovra::data_import {

// What a file fills, numbered as the screen's radio buttons.
enum class ImportKind {
    Patients = 0,              // M_PREF, by difference
    SurgeriesWithoutRobot = 1, // T_OPE, by difference, 56 columns
    SurgeriesWithRobot = 2,    // T_OPE, by difference, 57 columns
    Staff = 3,                 // M_USER, replaced whole
    Pathogens = 4,             // M_VIRUS, replaced whole
};

// The number of columns a file of the kind has.
int columnCount(ImportKind kind);
// Whether the file replaces the whole table instead of adding and updating rows.
bool replacesWholeTable(ImportKind kind);
// The kind of a radio button's number; nothing for a number that names no kind.
std::optional<ImportKind> importKindOf(int number);

} // namespace kovra::data_import
