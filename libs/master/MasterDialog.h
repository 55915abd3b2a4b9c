#pragma once

#include "libs/common/FramedDialog.h"
#include "libs/master/MasterStore.h"

#include <QHash>
#include <optional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kovra::db {
class Connection;
}

namespace kovra::master {

// The add and change dialog of a master: every field as stored ("変更前") and as it will be saved
// ("変更後"), and the buttons "更新" and "閉じる". Modal: the screen behind takes no input while it
// is open. Closing discards the entries. It opens for a new row; `change` turns it to a stored one.
class MasterDialog : public common::FramedDialog {
    Q_OBJECT

public:
    MasterDialog(QWidget* parent, const common::DialogFrame& frame, const QString& position);

    // Empty for a new row.
    const QString& storedKey() const { return m_storedKey; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* closeButton() const { return m_close; }

    // Shows the dialog with the focus on its first entry.
    void present();

    // Makes the dialog change the row stored under `key`, read now: the stored-value labels show it
    // and the entries start with it. False when no row is stored under `key`.
    bool change(db::Connection& connection, const QString& key);

    virtual QString enteredKey() const = 0;
    // The entry checks in the screen's order: the message of the first that fails.
    virtual std::optional<QString> check(db::Connection& connection) const = 0;
    // Why saving is refused, or the question before it: the steps of a keyed master unless a
    // dialog's master keys and words its rows otherwise.
    virtual Review reviewSave(db::Connection& connection, const KeyedMaster& master) const;
    // Inserts the new row or updates the stored one, in one commit.
    virtual Refusal save(db::Connection& connection) const = 0;

protected:
    // A field row: caption, stored value (named "stored_" + name, empty until a stored row is read)
    // and the entry (named `name`). The first entry added takes the focus when the dialog opens.
    void addField(const QString& name, const QString& caption, QWidget* entry);
    // The widget that takes the focus when the dialog opens, instead of the first entry.
    void focusFirstOn(QWidget* widget) { m_first = widget; }

    // Reads the row stored under `key` into the stored-value labels and the entries; false when
    // there is none.
    virtual bool readStored(db::Connection& connection, const QString& key) = 0;
    // The stored value of the field of `entry`, as its label shows it.
    void showStored(QWidget* entry, const QString& shown);
    // A stored text: its label shows it and the entry starts with it.
    void showStoredText(QLineEdit* entry, const QString& text);

private:
    QString m_storedKey;
    QHash<QWidget*, QLabel*> m_storedLabels;
    QGridLayout* m_grid = nullptr;
    QWidget* m_first = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace kovra::master
