#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kovra::db {

class Connection;
struct HeldLock;
struct Workstation;

// The two advisory lock tables shared by all workstations: the login lock (T_LOCK_LOGIN), one per
// login of a staff member, and the record lock (T_LOCK_NO), one per open surgery record screen.
// Each operation is committed on its own unless the caller runs it inside a wider transaction.
namespace locks {

// Is `userId` logged in from another address within the day before `now`, without logout?
bool loggedInElsewhere(Connection& data, const QString& userId, const Workstation& self,
                       const QDateTime& now);

// A staff login: removes every login and record lock of the ID and writes the new login lock.
void recordLogin(Connection& data, const QString& userId, const QString& userName, const Workstation& self,
                 const QDateTime& now);

// Ending the system: stamps the logout time on every login lock of the ID, on all workstations.
void recordLogout(Connection& data, const QString& userId, const QDateTime& now);

// A staff member's ID or name changed: their login locks follow.
void renameLoginLocks(Connection& data, const QString& oldUserId, const QString& newUserId,
                      const QString& newUserName);

// The surgery record screen opened on record `opeNo` (0 and an empty ID for a new record):
// replaces the user's record locks written from this address.
void set_lock_on(Connection& data, const QString& userId, const QString& userName, const Workstation& self,
                 qint64 opeNo, const QString& opeId, const QDateTime& now);

// The surgery record screen saved, deleted or returned: removes every record lock of the user,
// whatever the address.
void del_lock_on(Connection& data, const QString& userId);

// Display names of the holders of record locks on `opeNo`, the user's own included, in the order
// the database returns them.
QStringList recordHolders(Connection& data, qint64 opeNo);

// Display names of every record lock held under another user ID, in ascending order.
QStringList otherUsersHolding(Connection& data, const QString& userId);

// "[A B ]さんが手術データを操作中のため、[screen]は現在使用できません」"
QString inUseMessage(const QStringList& holderNames, const QString& screenName);

// The search screen's check before it opens a stored record: the refusal text when anybody, the
// user included, has the record open; nothing when it may be opened.
std::optional<QString> recordOpenRefusal(Connection& data, qint64 opeNo);

// A restore: both tables emptied.
void clearAll(Connection& data);

// What forced clearing removes: every record lock, then every login lock not of "system", each kind
// oldest first.
QList<HeldLock> forcedClearingTargets(Connection& data);

// Forced clearing by the administrator: every record lock and every login lock not of "system", in
// one transaction. Returns how many locks it removed.
int clearForced(Connection& data);

} // namespace locks
} // namespace kovra::db
