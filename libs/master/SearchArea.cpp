/*
 * Lays out caption and entry pairs in a grid and turns what the user typed into list conditions.
 * The constructor stores each entry with its column, and conditions() reads the widgets afresh on
 * each call, so no copy of the search text can go stale. addFilter() is optional and works on the
 * button row that the constructor has built.
 */
#include "libs/master/SearchArea.h"

#include "libs/master/MasterStyle.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kovra::master {

namespace {
constexpr int kEntryCharacters = 20;
}

SearchArea::SearchArea(const QList<SearchField>& fields, int perRow, QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    int index = 0;
    for (const SearchField& field : fields) {
        auto* entry = new QLineEdit(this);
        entry->setObjectName(QStringLiteral("search_") + field.column);
        entry->setFixedWidth(entry->fontMetrics().horizontalAdvance(u'0') * kEntryCharacters + 8);
        // A pair takes two grid columns: with perRow 3, index 4 gives row 1, caption column 2 and
        // entry column 3.
        const int row = index / perRow;
        const int column = (index % perRow) * 2;
        grid->addWidget(makeCaption(field.caption, this), row, column);
        grid->addWidget(entry, row, column + 1);
        m_entries.append({field.column, entry});
        ++index;
    }
    // The check box, when there is one, and the button follow the last entry.
    m_tail = new QHBoxLayout;
    m_search = makeButton(QStringLiteral("検索"), ButtonKind::Action, QStringLiteral("searchButton"), this);
    m_tail->addWidget(m_search);
    m_tail->addStretch(1);
    // index now counts the fields. Five fields at perRow 3 put the button in row 1, column 4; six
    // put it in column 6, beside the full row rather than below it.
    const int lastRow = (index - 1) / perRow;
    grid->addLayout(m_tail, lastRow, (index - lastRow * perRow) * 2, 1, -1);
}

void SearchArea::addFilter(const QString& text, const Condition& whenTicked, bool ticked)
{
    m_filterBox = new QCheckBox(text, this);
    m_filterBox->setObjectName(QStringLiteral("filterBox"));
    m_filterBox->setChecked(ticked);
    m_filter = whenTicked;
    m_tail->insertWidget(0, m_filterBox);
}

QList<Condition> SearchArea::conditions() const
{
    QList<Condition> conditions;
    for (const auto& [column, entry] : m_entries) {
        if (!entry->text().isEmpty())
            conditions << contains(column, entry->text());
    }
    // The pointer stays null without addFilter(), and m_filter is then ignored.
    if (m_filterBox && m_filterBox->isChecked())
        conditions << m_filter;
    return conditions;
}

} // namespace kovra::master
