#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace kovra::common {

// A push button of a screen, named so that tests and the screen's own code find it.
QPushButton* makeButton(const QString& text, const QString& objectName, QWidget* parent);

} // namespace kovra::common
