/*
 * Creates input fields for the free items in use of one section, lays them into the caller's grid
 * and moves their contents to and from FreeItemValues. A switched-off item leaves a null pointer
 * in its slot, and the methods that walk the slots skip it, so slot numbers stay equal to item
 * numbers. The widgets get the caller's parent; this class holds plain pointers to them and does
 * not delete them.
 */
#include "libs/input_ope/FreeItemFields.h"

#include "db/OpeColumns.h"
#include "libs/common/Appearance.h"
#include "libs/common/CodeCombo.h"
#include "libs/input_ope/FormFields.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace kovra::input_ope {

namespace {
// These kind numbers index FreeItemDefinitions::items and are cast to FreeItemCode::Sort by
// itemCode, so they must keep matching both.
constexpr int kList = 0;
constexpr int kCheck = 1;
constexpr int kText = 2;
} // namespace

FreeItemFields::FreeItemFields(int section, const FreeItemDefinitions& definitions,
                               const std::array<CodeList, 3>& lists, const Colours& colours,
                               QGridLayout* grid, int row, QWidget* parent)
{
    const auto label = [&](const FreeItemDefinition& definition, bool mayBeRequired) {
        return common::makeFieldLabel(
            definition.label, mayBeRequired && definition.required ? colours.required : colours.optional,
            parent);
    };
    // Lists 1 and 2 share a row, list 3 has its own; then the check boxes, then the texts.
    const std::array<std::pair<int, int>, 3> listPlaces{{{0, 0}, {0, 2}, {1, 0}}};
    // Counts up to the lowest list row in use: list 3 alone gives 1 + 1 = 2 and leaves the first
    // row empty, lists 1 and 2 without it give 1.
    int rowsUsed = 0;
    for (int item = 0; item < 3; ++item) {
        const FreeItemDefinition& definition = definitions.at(section, kList, item);
        if (!definition.inUse)
            continue;
        auto* combo = codeCombo(QStringLiteral("free%1").arg(definition.code),
                                lists[static_cast<std::size_t>(item)], parent);
        const auto [rowOffset, column] = listPlaces[static_cast<std::size_t>(item)];
        grid->addWidget(label(definition, true), row + rowOffset, column);
        grid->addWidget(combo, row + rowOffset, column + 1);
        m_lists[static_cast<std::size_t>(item)] = combo;
        rowsUsed = std::max(rowsUsed, rowOffset + 1);
    }
    row += rowsUsed;
    m_rows = rowsUsed;

    bool anyCheck = false;
    for (int item = 0; item < 3; ++item) {
        const FreeItemDefinition& definition = definitions.at(section, kCheck, item);
        if (!definition.inUse)
            continue;
        auto* box = new QCheckBox(parent);
        box->setObjectName(QStringLiteral("free%1").arg(definition.code));
        // Each item keeps its own pair of columns: item 2 has its label in column 4 and its box in
        // column 5, even when items 0 and 1 are switched off.
        grid->addWidget(label(definition, false), row, item * 2);
        grid->addWidget(box, row, item * 2 + 1);
        m_checks[static_cast<std::size_t>(item)] = box;
        anyCheck = true;
    }
    if (anyCheck) {
        ++row;
        ++m_rows;
    }

    bool anyText = false;
    for (int item = 0; item < 3; ++item) {
        const FreeItemDefinition& definition = definitions.at(section, kText, item);
        if (!definition.inUse)
            continue;
        auto* text = new QLineEdit(parent);
        text->setObjectName(QStringLiteral("free%1").arg(definition.code));
        // The limit is taken from the database column that belongs to this item, so the entry fits
        // when it is stored.
        text->setMaxLength(
            db::ope_columns::named(FreeItemDefinitions::itemCode(section, kText, item).column()).length);
        grid->addWidget(label(definition, true), row, item * 2);
        grid->addWidget(text, row, item * 2 + 1);
        m_texts[static_cast<std::size_t>(item)] = text;
        anyText = true;
    }
    if (anyText)
        ++m_rows;
}

FreeItemValues FreeItemFields::values() const
{
    // Slots without a field keep the defaults, an empty string or false.
    FreeItemValues values;
    for (std::size_t i = 0; i < 3; ++i) {
        if (m_lists[i])
            values.lists[i] = m_lists[i]->currentCode();
        if (m_checks[i])
            values.checks[i] = m_checks[i]->isChecked();
        if (m_texts[i])
            values.texts[i] = m_texts[i]->text();
    }
    return values;
}

// A value belonging to a switched-off item has no field to go to, so values() afterwards gives it
// back empty.
void FreeItemFields::show(const FreeItemValues& values)
{
    for (std::size_t i = 0; i < 3; ++i) {
        if (m_lists[i])
            m_lists[i]->selectCode(values.lists[i]);
        if (m_checks[i])
            m_checks[i]->setChecked(values.checks[i]);
        if (m_texts[i])
            m_texts[i]->setText(values.texts[i]);
    }
}

void FreeItemFields::clear()
{
    show(FreeItemValues{});
}

void FreeItemFields::setEnabled(bool enabled)
{
    for (std::size_t i = 0; i < 3; ++i) {
        // The list type is spelled out because the three pointers have different classes and meet
        // only as QWidget.
        for (QWidget* widget : std::initializer_list<QWidget*>{m_lists[i], m_checks[i], m_texts[i]}) {
            if (widget)
                widget->setEnabled(enabled);
        }
    }
}

} // namespace kovra::input_ope
