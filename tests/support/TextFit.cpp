#include "support/TextFit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace kovra::test {

namespace {

// Measured from the text in the font the widget draws with now, not from its size hint: a hint
// computed before a style sheet changed the font stays behind.
bool fits(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->wordWrap())
            return label->heightForWidth(label->width()) <= label->height();
        const QSize text = label->fontMetrics().size(0, label->text());
        const QRect room = label->contentsRect().marginsRemoved(
            QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
        return text.width() <= room.width() && text.height() <= room.height();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        // The style's margin around the caption and its frame on either side, as the style sizes a
        // push button.
        const int padding = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                            2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        return button->fontMetrics().horizontalAdvance(button->text()) + padding <= button->width() &&
               button->fontMetrics().height() <= button->height();
    }
    return widget->sizeHint().width() <= widget->width() && widget->sizeHint().height() <= widget->height();
}

} // namespace

QStringList cutTexts(const QWidget* window)
{
    QStringList cut;
    const QRect inside = window->rect();
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) ||
            (!qobject_cast<const QLabel*>(widget) && !qobject_cast<const QAbstractButton*>(widget)))
            continue;
        const QString text = widget->property("text").toString();
        if (text.isEmpty())
            continue;
        const QRect placed(widget->mapTo(window, QPoint(0, 0)), widget->size());
        if (!fits(widget) || !inside.contains(placed))
            cut << QStringLiteral("%1 '%2'").arg(widget->objectName(), text);
    }
    return cut;
}

} // namespace kovra::test
