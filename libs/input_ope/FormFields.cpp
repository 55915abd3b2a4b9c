#include "libs/input_ope/FormFields.h"

#include "libs/common/CodeCombo.h"

#include <QLineEdit>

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

QLineEdit* shownOnlyField(const QString& objectName, int characters, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    // Long descriptions show their beginning.
    QObject::connect(field, &QLineEdit::textChanged, field, [field] { field->setCursorPosition(0); });
    if (characters > 0)
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(u'0') * characters + 10);
    return field;
}

} // namespace kovra::input_ope
