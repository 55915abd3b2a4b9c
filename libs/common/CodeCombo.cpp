/*
 * Stores each code as the item data behind its shown text, so lookups in both directions go by
 * code and never by text.
 */
#include "libs/common/CodeCombo.h"

#include <QWheelEvent>

namespace kovra::common {

CodeCombo::CodeCombo(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    // Strong focus leaves out focus by wheel; otherwise a wheel turn could give the box the focus
    // that wheelEvent tests for.
    setFocusPolicy(Qt::StrongFocus);
}

void CodeCombo::setEntries(const QList<QPair<QString, QString>>& entries)
{
    clear();
    for (const auto& [code, shown] : entries)
        addItem(shown, code);
}

QString CodeCombo::currentCode() const
{
    return currentData().toString();
}

bool CodeCombo::selectCode(const QString& code)
{
    const int index = findData(code);
    setCurrentIndex(index < 0 ? 0 : index);
    return index >= 0;
}

void CodeCombo::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        // An ignored event goes on to the parent, so a surrounding form can scroll.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

} // namespace kovra::common
