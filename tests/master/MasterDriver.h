#pragma once

#include "libs/master/MasterDialog.h"
#include "libs/master/MasterListModel.h"
#include "libs/master/MasterScreen.h"
#include "support/ScreenDriver.h"

#include <QLabel>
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

// The dialog that is open, if any.
inline master::MasterDialog* openDialog()
{
    return visibleWindow<master::MasterDialog>();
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
