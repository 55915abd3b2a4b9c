#pragma once

#include "libs/master/ListQuery.h"

#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace kovra::master {

// An entry of the search area: its caption and the list column it searches.
struct SearchField {
    QString caption;
    QString column;
};

// Entries whose non-empty texts each restrict the list to rows whose column contains the text,
// an optional check box that adds a fixed condition, and the button "検索".
class SearchArea : public QWidget {
    Q_OBJECT

public:
    // `perRow` caption and entry pairs stand in one row.
    SearchArea(const QList<SearchField>& fields, int perRow, QWidget* parent);

    void addFilter(const QString& text, const Condition& whenTicked, bool ticked);
    QPushButton* searchButton() const { return m_search; }
    QList<Condition> conditions() const;

private:
    QHBoxLayout* m_tail = nullptr;
    QList<QPair<QString, QLineEdit*>> m_entries;
    QCheckBox* m_filterBox = nullptr;
    Condition m_filter;
    QPushButton* m_search = nullptr;
};

} // namespace kovra::master
