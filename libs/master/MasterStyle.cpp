#include "libs/master/MasterStyle.h"

#include "libs/common/Appearance.h"

#include <QLabel>
#include <QPushButton>

namespace kovra::master {

QPushButton* makeButton(const QString& text, ButtonKind kind, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    switch (kind) {
    // Only an enabled button takes the colour: a refused one shows the usual disabled grey.
    case ButtonKind::Action: {
        // Bold through the font, not the style sheet: the button's size follows its font, and a
        // style sheet's font came only after the size was taken, so the caption touched the edges.
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        button->setStyleSheet(QStringLiteral("QPushButton:enabled { color: #0000FF; }"));
        break;
    }
    case ButtonKind::Delete:
        button->setStyleSheet(QStringLiteral("QPushButton:enabled { color: #FF0000; }"));
        break;
    case ButtonKind::Plain:
        break;
    }
    return button;
}

QLabel* makeCaption(const QString& text, QWidget* parent)
{
    auto* caption = new QLabel(text, parent);
    caption->setMargin(2);
    common::setBackground(caption, kCaptionColor);
    return caption;
}

} // namespace kovra::master
