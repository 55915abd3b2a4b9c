#pragma once

#include "libs/input_ope/CodeList.h"
#include "libs/input_ope/FreeItemDefinitions.h"
#include "libs/input_ope/FreeItemValues.h"

#include <QColor>
#include <array>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QWidget;

namespace kovra::common {
class CodeCombo;
class Screen;
} // namespace kovra::common

namespace kovra::input_ope {

// The fields of the nine free items of one section (operation or infection) as the hospital defined
// them, placed into the section's grid: switched-off items are not placed at all; required lists and
// texts show the required colour.
class FreeItemFields {
public:
    struct Colours {
        QColor required;
        QColor optional;
    };

    // Places the items into `grid` from `row` on: lists 1 and 2, list 3, the check boxes, the texts.
    FreeItemFields(int section, const FreeItemDefinitions& definitions, const std::array<CodeList, 3>& lists,
                   const Colours& colours, QGridLayout* grid, int row, QWidget* parent);

    // The rows used.
    int rowCount() const { return m_rows; }

    FreeItemValues values() const;
    // Shows stored values; the codes must be in their lists (loading checks them).
    void show(const FreeItemValues& values);
    void clear();
    void setEnabled(bool enabled);

private:
    std::array<common::CodeCombo*, 3> m_lists{};
    std::array<QCheckBox*, 3> m_checks{};
    std::array<QLineEdit*, 3> m_texts{};
    int m_rows = 0;
};

} // namespace kovra::input_ope
