/*
 * Finds widgets by object name and acts on them directly, ending the program through missingWidget
 * when a name is not found.
 */
#include "support/ScreenDriver.h"

#include "libs/common/DateField.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

namespace kovra::test {

void missingWidget(QAnyStringView name)
{
    qFatal("no widget %s", qPrintable(name.toString()));
}

void click(const QObject* parent, QAnyStringView button)
{
    QTest::mouseClick(child<QAbstractButton>(parent, button), Qt::LeftButton);
}

QLineEdit* entry(const QObject* parent, QAnyStringView name)
{
    if (auto* edit = parent->findChild<QLineEdit*>(name.toString()))
        return edit;
    // A date field is named as its entry; its text is the line edit inside.
    if (auto* edit = child<QWidget>(parent, name)->findChild<QLineEdit*>())
        return edit;
    // Never returns, which is why no return statement follows.
    missingWidget(name);
}

void type(const QObject* parent, QAnyStringView name, const QString& text)
{
    entry(parent, name)->setText(text);
}

void enterDate(const QObject* parent, QAnyStringView name, const QString& text)
{
    auto* field = child<common::DateField>(parent, name);
    // Setting the text leaves the focus alone, so the signal is emitted by hand for whatever
    // reacts to leaving the field.
    field->setText(text);
    emit field->focusLeft();
}

void deleteWindows(const QWidget* keep)
{
    // Deleting one window may destroy another in the list; its QPointer then turns null, and
    // deleting null does nothing.
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != keep && !widget->parentWidget())
            windows << widget;
    }
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
}

} // namespace kovra::test
