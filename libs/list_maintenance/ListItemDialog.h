#pragma once

#include "libs/list_maintenance/ListStore.h"
#include "libs/master/MasterDialog.h"

#include <optional>

class QLineEdit;

namespace kovra::common {
class CodeCombo;
}

namespace kovra::list_maintenance {

// "任意リスト項目更新": the category and item of a choice, chosen from lists, and its code, name
// and display order. A new choice takes the kind of the chosen item; a stored one keeps its own,
// with category and item locked.
class ListItemDialog : public master::MasterDialog {
    Q_OBJECT

public:
    // `selected`: the choice that "訂正" changes; nothing for "追加".
    ListItemDialog(QWidget* parent, const QString& position, db::Connection& connection,
                   std::optional<ChoiceKey> selected);

    ChoiceForm form() const;
    // The names that the messages of the save use: those the two choice boxes show.
    ChoiceLabel label() const;

    QString enteredKey() const override;
    std::optional<QString> check(db::Connection& connection) const override;
    master::Review reviewSave(db::Connection& connection, const master::KeyedMaster& master) const override;
    master::Refusal save(db::Connection& connection) const override;

    // get_koumoku for the chosen category: a new choice's item starts at the category's first.
    void select_info();

protected:
    // Reads the selected choice; the list key that the screen hands over is not the choice's key.
    bool readStored(db::Connection& connection, const QString& listKey) override;

private:
    void get_info();
    // Fills the item box with m_items.
    void showItems();
    // The chosen item, or nothing when the category has no switched-on list item.
    std::optional<ListItem> chosenItem() const;
    void allowSaveWhenAnItemIsChosen();

    db::Connection& m_data;
    std::optional<ChoiceKey> m_selected;
    std::optional<StoredChoice> m_stored;
    QList<ListItem> m_items;
    common::CodeCombo* m_category = nullptr;
    common::CodeCombo* m_item = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_order = nullptr;
};

} // namespace kovra::list_maintenance
