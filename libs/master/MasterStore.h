#pragma once

#include "libs/master/KeyedMaster.h"

#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

namespace kovra::db {
class Connection;
}

// The save and delete steps that every keyed master shares. The checks before a question read
// only; each write re-checks inside its own transaction, so that another workstation acting
// between the question and the answer cannot make it write over or under a row. A refusal is the
// message to show; nothing is written then.
namespace kovra::master {

using Refusal = std::optional<QString>;

// A master row to write: the key and the other columns in the order the statement names them.
struct MasterRow {
    QString key;
    QStringList columns;
    QVariantList values;
};

// What the screen needs before asking whether to save a changed row.
struct ChangeReview {
    Refusal refusal;
    bool referenced = false; // surgery records refer to the stored key
};

// What saving or deleting a row asks before it writes, or why it is refused.
struct Review {
    Refusal refusal;
    QString question; // when not refused
};

Refusal addRefusal(db::Connection& data, const KeyedMaster& master, const QString& key);
ChangeReview reviewChange(db::Connection& data, const KeyedMaster& master, const QString& storedKey,
                          const QString& newKey);
Refusal deleteRefusal(db::Connection& data, const KeyedMaster& master, const QString& key);

// The steps before the question of a save (a new row when `storedKey` is empty) and of a delete.
Review reviewSave(db::Connection& data, const KeyedMaster& master, const QString& storedKey,
                  const QString& newKey);
Review reviewDelete(db::Connection& data, const KeyedMaster& master, const QString& key);

// Inserts the row and commits.
Refusal insertRow(db::Connection& data, const KeyedMaster& master, const MasterRow& row);

// Updates the row stored under `storedKey`, its key included. When the key changes, every surgery
// record that refers to the stored key is moved to the new one. `alsoInCommit` runs last, in the same
// transaction, for what else must follow the row.
Refusal updateRow(db::Connection& data, const KeyedMaster& master, const QString& storedKey,
                  const MasterRow& row, const std::function<void()>& alsoInCommit = {});

// Deletes the row unless a surgery record refers to it.
Refusal deleteRow(db::Connection& data, const KeyedMaster& master, const QString& key);

} // namespace kovra::master
