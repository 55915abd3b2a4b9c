#include "libs/input_ope/FormFields.h"

#include "libs/common/CodeCombo.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtMath>

namespace kovra::input_ope {

QList<QPair<QString, QString>> comboEntries(const CodeList& list)
{
    QList<QPair<QString, QString>> entries;
    for (const CodeEntry& entry : list.entries)
        entries.append({entry.code, entry.shown});
    return entries;
}

common::CodeCombo* codeCombo(const QString& objectName, const CodeList& list, QWidget* parent)
{
    auto* combo = new common::CodeCombo(parent);
    combo->setObjectName(objectName);
    combo->setEntries(comboEntries(list));
    return combo;
}

const CodeEntry& chosenEntry(const CodeList& list, const common::CodeCombo* combo)
{
    return list.entries.at(static_cast<std::size_t>(std::max(0, combo->currentIndex())));
}

QLineEdit* shownOnlyField(const QString& objectName, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    // Long descriptions show their beginning.
    QObject::connect(field, &QLineEdit::textChanged, field, [field] { field->setCursorPosition(0); });
    return field;
}

QPlainTextEdit* descriptionBox(const QString& objectName, int lines, QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(objectName);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text box scrolls unless its last line has one pixel to spare.
    const int documentMargins = qCeil(2 * box->document()->documentMargin());
    box->setFixedHeight(box->fontMetrics().lineSpacing() * lines + documentMargins + 2 * box->frameWidth() +
                        1);
    return box;
}

} // namespace kovra::input_ope
