#pragma once

#include "libs/common/FramedDialog.h"
#include "libs/master/MasterStore.h"

#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;

namespace kovra::db {
class Connection;
}

namespace kovra::master {

// The add and change dialog of a master: every field as stored ("変更前") and as it will be saved
// ("変更後"), and the buttons "更新" and "閉じる". Modal: the screen behind takes no input while it
// is open. Closing discards the entries.
class MasterDialog : public common::FramedDialog {
    Q_OBJECT

public:
    // `storedKey` is empty for a new row.
    MasterDialog(QWidget* parent, const common::DialogFrame& frame, const QString& position,
                 const QString& storedKey);

    const QString& storedKey() const { return m_storedKey; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* closeButton() const { return m_close; }

    // Shows the dialog with the focus on its first entry.
    void present();

    virtual QString enteredKey() const = 0;
    // The entry checks in the screen's order: the message of the first that fails.
    virtual std::optional<QString> check(db::Connection& connection) const = 0;
    // Inserts the new row or updates the stored one, in one commit.
    virtual Refusal save(db::Connection& connection) const = 0;

protected:
    // A field row: caption, stored value (named "stored_" + name) and the entry (named `name`).
    // The first entry added takes the focus when the dialog opens.
    QLabel* addField(const QString& name, const QString& caption, const QString& stored, QWidget* entry);

private:
    QString m_storedKey;
    QGridLayout* m_grid = nullptr;
    QWidget* m_first = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace kovra::master
