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
    case ButtonKind::Action:
        button->setStyleSheet(QStringLiteral("QPushButton { color: #0000FF; font-weight: bold; }"));
        break;
    case ButtonKind::Delete:
        button->setStyleSheet(QStringLiteral("QPushButton { color: #FF0000; }"));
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
