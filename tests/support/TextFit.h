#pragma once

#include <QStringList>

class QWidget;

namespace kovra::test {

// The visible labels and buttons of `window` whose text does not fit them (cut, or touching a
// button's edges) or that lie partly outside the window: "objectName 'text'" each. Empty when every
// text shows whole.
QStringList cutTexts(const QWidget* window);

} // namespace kovra::test
