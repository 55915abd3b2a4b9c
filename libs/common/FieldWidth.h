#pragma once

#include <QString>

class QLineEdit;

namespace kovra::common {

// The width a line edit needs to show `longest` whole in its own font and style.
int widthToShow(const QLineEdit* edit, const QString& longest);

// Fixes a line edit's width to show `longest` whole.
void fitWidthTo(QLineEdit* edit, const QString& longest);

} // namespace kovra::common
