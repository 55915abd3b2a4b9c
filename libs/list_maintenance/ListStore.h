#pragma once

#include "libs/list_maintenance/ListRules.h"
#include "libs/master/ListQuery.h"

#include <QList>
#include <optional>

namespace kovra::db {
class Connection;
}

// The choices of the six free lists in M_CODE, and the surgery records that use them. The checks
// before a question read only; each write checks again inside its own transaction, so that another
// workstation acting between the question and the answer cannot make it write over or under a
// choice. A refusal is the message to show; nothing is written then.
namespace kovra::list_maintenance {

using Refusal = std::optional<QString>;

// A category of free items: "1" the operation section, "2" the infection section.
struct InfoCategory {
    QString code;
    QString name;
};

// A switched-on free list item: its list's kind and its caption.
struct ListItem {
    int kind = 0;
    QString caption;
};

// What identifies a choice: its list's kind and its code.
struct ChoiceKey {
    int kind = 0;
    QString code;
};

// A choice as the list shows it.
struct StoredChoice {
    QString category;
    QString item;
    ChoiceKey key;
    QString name;
    QString order;
};

// The categories, sorted by code.
QList<InfoCategory> get_info(db::Connection& data);
// The switched-on list items of a category, sorted by code.
QList<ListItem> get_koumoku(db::Connection& data, const QString& categoryCode);

// The list: every choice of the six lists in the view's order.
master::ListQuery choiceList();
// The choice as stored now; nothing when another workstation deleted it.
std::optional<StoredChoice> readChoice(db::Connection& data, const ChoiceKey& key);

Refusal addRefusal(db::Connection& data, const ChoiceLabel& label, const ChoiceKey& key);
Refusal changeRefusal(db::Connection& data, const ChoiceLabel& label, const ChoiceKey& stored,
                      const QString& newCode);
Refusal deleteRefusal(db::Connection& data, const ChoiceLabel& label, const ChoiceKey& key);

// Inserts a choice of `item` and commits.
Refusal insertChoice(db::Connection& data, const ChoiceLabel& label, const ListItem& item,
                     const ChoiceForm& form);
// Writes code, name and order of the stored choice; a changed code moves the surgery records of
// that list along, in the same commit.
Refusal updateChoice(db::Connection& data, const ChoiceLabel& label, const ChoiceKey& stored,
                     const ChoiceForm& form);
// Deletes the choice unless a surgery record uses it.
Refusal deleteChoice(db::Connection& data, const ChoiceLabel& label, const ChoiceKey& key);

} // namespace kovra::list_maintenance
