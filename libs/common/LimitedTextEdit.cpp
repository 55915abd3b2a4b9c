/*
 * Enforces the length limit after the fact: the document's change signal records where the last
 * insertion ended, then `textChanged` runs the cut.
 */
#include "libs/common/LimitedTextEdit.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace kovra::common {

LimitedTextEdit::LimitedTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { m_lastChangeEnd = position + added; });
    connect(this, &QPlainTextEdit::textChanged, this, &LimitedTextEdit::cutExcess);
}

void LimitedTextEdit::setMaxLength(int length)
{
    m_maxLength = length;
    m_lastChangeEnd = document()->characterCount();
    cutExcess();
}

void LimitedTextEdit::cutExcess()
{
    // The document counts one closing paragraph mark that is not part of the text.
    const int length = document()->characterCount() - 1;
    const int excess = length - m_maxLength;
    if (m_cutting || excess <= 0)
        return;
    m_cutting = true;
    // With a limit of 10, pasting 5 characters at position 3 of 8 gives length 13, excess 3 and
    // end 8, so 5 to 8 goes. The lower bound keeps the start from going negative.
    const int end = std::clamp(m_lastChangeEnd, excess, length);
    QTextCursor cursor(document());
    cursor.setPosition(end - excess);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_cutting = false;
}

} // namespace kovra::common
