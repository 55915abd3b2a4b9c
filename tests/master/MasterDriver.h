#pragma once

#include "libs/master/MasterDialog.h"
#include "libs/master/MasterListModel.h"
#include "libs/master/MasterScreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QtTest>

// Drives a master screen and its dialog the way a user does: by object names and clicks.
namespace kovra::test::master_driver {

// Texts written as UTF-8 literals, for tables of expected values.
inline QStringList texts(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// Deletes every window but `keep`; child windows go with their parents.
inline void deleteWindows(const QWidget* keep)
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != keep && !widget->parentWidget())
            windows << widget;
    }
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
}

inline void click(QWidget* root, const QString& name)
{
    auto* button = root->findChild<QAbstractButton*>(name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// The dialog that is open, if any.
inline master::MasterDialog* openDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<master::MasterDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

inline QLineEdit* entry(QWidget* dialog, const QString& name)
{
    if (auto* edit = dialog->findChild<QLineEdit*>(name))
        return edit;
    // A date field is named as its column; its text is the line edit inside.
    if (auto* field = dialog->findChild<QWidget*>(name))
        return field->findChild<QLineEdit*>();
    return nullptr;
}

inline void type(QWidget* dialog, const QString& name, const QString& text)
{
    QLineEdit* edit = entry(dialog, name);
    QVERIFY2(edit, qPrintable(name));
    edit->setText(text);
}

inline QString stored(QWidget* dialog, const QString& name)
{
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("stored_") + name);
    return label ? label->text() : QStringLiteral("<no label>");
}

// The keys of the list, top to bottom.
inline QStringList keys(const master::MasterScreen& screen)
{
    QStringList keys;
    for (const QStringList& row : screen.listModel()->list().rows)
        keys << row.first();
    return keys;
}

inline void select(master::MasterScreen& screen, const QString& key)
{
    const auto row = keys(screen).indexOf(key);
    QVERIFY2(row >= 0, qPrintable(key));
    screen.listView()->selectRow(static_cast<int>(row));
}

// Opens the dialog of the selected row ("訂正") or of a new row ("追加").
inline master::MasterDialog* openFor(master::MasterScreen& screen, const QString& key)
{
    if (key.isEmpty()) {
        click(&screen, QStringLiteral("addButton"));
    } else {
        select(screen, key);
        click(&screen, QStringLiteral("changeButton"));
    }
    return openDialog();
}

} // namespace kovra::test::master_driver
