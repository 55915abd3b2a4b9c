#pragma once

#include "libs/master/ListQuery.h"
#include "libs/master/MasterStore.h"
#include "libs/user_master/UserRules.h"

#include <optional>

namespace kovra::db {
class Connection;
}

namespace kovra::user_master {

// The stored member without the password, which no screen shows.
std::optional<UserForm> readUser(db::Connection& data, const QString& id);

// The list: Q_M_USER with the search conditions, sorted by staff ID.
master::ListQuery userList(const QList<master::Condition>& conditions);

// Stores only the hash of the entered password.
master::Refusal insertUser(db::Connection& data, const UserForm& form);
// Writes every column of the stored row, the ID included; an empty password keeps the stored hash.
// In the same commit a changed ID moves the member's surgery records, and a changed ID or name
// moves the member's login locks.
master::Refusal updateUser(db::Connection& data, const QString& storedId, const UserForm& form);

} // namespace kovra::user_master
