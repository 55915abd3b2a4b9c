#pragma once

#include <QAnyStringView>
#include <QApplication>
#include <QLineEdit>
#include <QWidget>

// Drives screens the way a user does: widgets found by object name, buttons clicked, entries typed
// into; and finds and clears the top-level windows between tests.
namespace kovra::test {

// Ends the test program: a test that goes on without the widget it drives proves nothing.
[[noreturn]] void missingWidget(QAnyStringView name);

// The child of `parent` with that object name.
template <class Widget> Widget* child(const QObject* parent, QAnyStringView name)
{
    auto* widget = parent->findChild<Widget*>(name.toString());
    if (!widget)
        missingWidget(name);
    return widget;
}

void click(const QObject* parent, QAnyStringView button);

// The line edit of an entry: the line edit with that name, or the text of the date field with that name.
QLineEdit* entry(const QObject* parent, QAnyStringView name);
void type(const QObject* parent, QAnyStringView name, const QString& text);
// Types a date into the date field with that name and leaves the field.
void enterDate(const QObject* parent, QAnyStringView name, const QString& text);

// The visible top-level window of that type, other than `besides`.
template <class Window> Window* visibleWindow(const QWidget* besides = nullptr)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible() && window != besides)
            return window;
    }
    return nullptr;
}

// Deletes every window but `keep`; child windows go with their parents.
void deleteWindows(const QWidget* keep = nullptr);

} // namespace kovra::test
