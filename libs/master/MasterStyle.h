#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The look the master screens and their dialogs share.
namespace kovra::master {

// Field captions and every other list row stand on pale turquoise.
inline const QColor kCaptionColor = QColor(0xAF, 0xEE, 0xEE);

// Save, search, add and change are blue and bold, delete red, back and close black.
enum class ButtonKind { Action, Delete, Plain };

QPushButton* makeButton(const QString& text, ButtonKind kind, const QString& objectName, QWidget* parent);
QLabel* makeCaption(const QString& text, QWidget* parent);

} // namespace kovra::master
