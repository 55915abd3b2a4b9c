/*
 * Computes a line edit's outer width from the text it must hold, adding margins, cursor and the
 * style's frame.
 */
#include "libs/common/FieldWidth.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace kovra::common {

namespace {
// QLineEdit keeps this margin on each side of its text, and one pixel for the cursor.
constexpr int kTextSideMargin = 2;
constexpr int kCursorWidth = 1;
} // namespace

int widthToShow(const QLineEdit* edit, const QString& longest)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QMargins text = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    // A text 70 pixels wide needs 70 + 2 * 2 + 1 = 75 pixels when the edit has no margins of its
    // own; the style then adds its frame.
    const int inner = edit->fontMetrics().horizontalAdvance(longest) + 2 * kTextSideMargin + kCursorWidth +
                      text.left() + text.right() + contents.left() + contents.right();
    return edit->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, edit->sizeHint().height()), edit)
        .width();
}

void fitWidthTo(QLineEdit* edit, const QString& longest)
{
    // Measured once: set the font, margins and frame before this call.
    edit->setFixedWidth(widthToShow(edit, longest));
}

} // namespace kovra::common
