#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace kovra::common {

inline const QString kWindowTitle = QStringLiteral("KOVRA-ZAD4");
inline const QColor kTitleBandColor = QColor(0x0B, 0x0B, 0x61);

// Names the first Japanese font the machine has, so that bold titles render bold and no glyph is a box.
void applyApplicationFont();

// A band across the top of a window: the screen's name in white bold type on dark blue.
QLabel* makeTitleBand(const QString& text, QWidget* parent);

// Puts `text` at the right end of the title band of `window` (made by makeTitleBand), in the band's
// colours; the label is named `objectName`.
QLabel* addTitleBandNote(QWidget* window, const QString& text, const QString& objectName);

// A field label whose background colour tells whether the field is required.
QLabel* makeFieldLabel(const QString& text, const QColor& background, QWidget* parent);

// A label or bar with a background colour ("#A9F5D0").
void setBackground(QWidget* widget, const QColor& background, const QColor& text = QColor());

} // namespace kovra::common
