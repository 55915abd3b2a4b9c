#pragma once

#include <QPoint>
#include <QString>

class QWidget;

namespace kovra::common {

// Window positions travel between screens as text: a plus sign and x, a plus sign and y ("+0+0").
QString positionText(const QPoint& position);
QString positionText(const QWidget* window);
// Reads "+x+y" (also "-x-y" for a window beyond the left or top screen edge); "+0+0" when unreadable.
QPoint parsePosition(const QString& text);

} // namespace kovra::common
