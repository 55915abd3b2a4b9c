#pragma once

#include "libs/input_ope/CodeList.h"

#include <QList>
#include <QPair>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace kovra::common {
class CodeCombo;
}

// The field kinds the surgery record screen is built from.
namespace kovra::input_ope {

// The choices of a code list for a drop-down: (code, shown text) in list order.
QList<QPair<QString, QString>> comboEntries(const CodeList& list);

// A read-only drop-down of `list`.
common::CodeCombo* codeCombo(const QString& objectName, const CodeList& list, QWidget* parent);

// The list entry behind a drop-down's choice (the empty entry when nothing is chosen).
const CodeEntry& chosenEntry(const CodeList& list, const common::CodeCombo* combo);

// A one-line field that only shows (patient details, names); as wide as the layout gives it.
QLineEdit* shownOnlyField(const QString& objectName, QWidget* parent);

// A box that only shows a description: `lines` high, wrapping at its width, scrolling beyond.
QPlainTextEdit* descriptionBox(const QString& objectName, int lines, QWidget* parent);

// Makes `box` wide enough to show the longest name of `list` whole in its `lines` lines, whatever
// room the layout would give it under the workstation's font.
void holdLongestEntry(QPlainTextEdit* box, const CodeList& list, int lines);

} // namespace kovra::input_ope
