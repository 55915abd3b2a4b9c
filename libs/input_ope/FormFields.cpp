#include "libs/input_ope/FormFields.h"

#include "libs/common/CodeCombo.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextLayout>
#include <QtMath>

namespace kovra::input_ope {

namespace {

int linesAt(QTextLayout& layout, int width)
{
    int count = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++count;
    }
    layout.endLayout();
    return count;
}

// The narrowest width at which `text` wraps into at most `lines` lines. Japanese line breaking keeps
// brackets and commas with their neighbours, so lines come out shorter than an even split.
int narrowestWidthFor(const QString& text, const QFont& font, QTextOption::WrapMode wrap, int lines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(wrap);
    layout.setTextOption(option);
    int fits = qCeil(QFontMetricsF(font).horizontalAdvance(text)) + 1;
    int tooNarrow = 0;
    while (fits - tooNarrow > 1) {
        const int middle = (fits + tooNarrow) / 2;
        (linesAt(layout, middle) <= lines ? fits : tooNarrow) = middle;
    }
    return fits;
}

} // namespace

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
    // Each line takes the font's line spacing rounded up, and the box scrolls unless its last line
    // has one pixel to spare.
    const int documentMargins = qCeil(2 * box->document()->documentMargin());
    box->setFixedHeight(qCeil(QFontMetricsF(box->font()).lineSpacing()) * lines + documentMargins +
                        2 * box->frameWidth() + 1);
    return box;
}

void holdLongestEntry(QPlainTextEdit* box, const CodeList& list, int lines)
{
    int widest = 0;
    for (const CodeEntry& entry : list.entries)
        widest = std::max(widest, narrowestWidthFor(entry.name, box->font(), box->wordWrapMode(), lines));
    box->setMinimumWidth(widest + qCeil(2 * box->document()->documentMargin()) + 2 * box->frameWidth() + 1);
}

} // namespace kovra::input_ope
