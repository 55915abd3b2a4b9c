/*
 * Builds a screen's push button; the Qt parent passed in owns and deletes it.
 */
#include "libs/common/ScreenButton.h"

#include <QPushButton>

namespace kovra::common {

QPushButton* makeButton(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    return button;
}

} // namespace kovra::common
