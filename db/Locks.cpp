/*
 * Tracks who is logged in (T_LOCK_LOGIN) and who has a surgery record open (T_LOCK_NO) as plain
 * rows in the shared database. For a login, loggedInElsewhere is the check and recordLogin writes
 * the row; for a record, recordOpenRefusal is the check and set_lock_on writes the row. The
 * writing functions do not look for other holders themselves, so a caller has to ask first. Rows
 * left by a session that ended without cleanup go at the user's next login or through the clearing
 * functions.
 */
#include "db/Locks.h"

#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/HeldLock.h"
#include "db/Workstation.h"

namespace kovra::db::locks {

namespace {
QStringList firstColumn(QSqlQuery&& query)
{
    QStringList values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}
} // namespace

bool loggedInElsewhere(Connection& data, const QString& userId, const Workstation& self, const QDateTime& now)
{
    // Rows with the workstation's own address do not count, so a user can log in again where they
    // were. A login more than a day old is ignored as well: at 09:00, one from 08:59 yesterday no
    // longer counts.
    const QVariant found =
        data.scalar(QStringLiteral("SELECT 1 FROM T_LOCK_LOGIN WHERE USER_CODE = ? AND IP_ADDRESS <> ? "
                                   "AND LOGIN_TIME >= ? AND LOGOUT_TIME IS NULL LIMIT 1"),
                    {userId, self.ipAddress, dialect::dateTimeValue(now.addDays(-1))});
    return found.isValid();
}

void recordLogin(Connection& data, const QString& userId, const QString& userName, const Workstation& self,
                 const QDateTime& now)
{
    data.write([&] {
        // Both deletes go by user alone, whatever the workstation, so one login row per user
        // remains and record locks from an earlier session end here.
        data.exec(QStringLiteral("DELETE FROM T_LOCK_LOGIN WHERE USER_CODE = ?"), {userId});
        data.exec(QStringLiteral("DELETE FROM T_LOCK_NO WHERE USER_CODE = ?"), {userId});
        data.exec(
            QStringLiteral("INSERT INTO T_LOCK_LOGIN (USER_CODE, HOST_NAME, HOST_LOGIN_NAME, IP_ADDRESS, "
                           "LOGIN_TIME, LOGOUT_TIME) VALUES (?, ?, ?, ?, ?, NULL)"),
            {userId, self.hostName, userName, self.ipAddress, dialect::dateTimeValue(now)});
    });
}

void recordLogout(Connection& data, const QString& userId, const QDateTime& now)
{
    data.write([&] {
        // The row stays, marked with a logout time: loggedInElsewhere then skips it and
        // forcedClearingTargets reports it as logged out.
        data.exec(QStringLiteral("UPDATE T_LOCK_LOGIN SET LOGOUT_TIME = ? WHERE USER_CODE = ?"),
                  {dialect::dateTimeValue(now), userId});
    });
}

void renameLoginLocks(Connection& data, const QString& oldUserId, const QString& newUserId,
                      const QString& newUserName)
{
    data.write([&] {
        // Without the new code in the row, a later recordLogout under that code would match
        // nothing.
        data.exec(
            QStringLiteral("UPDATE T_LOCK_LOGIN SET USER_CODE = ?, HOST_LOGIN_NAME = ? WHERE USER_CODE = ?"),
            {newUserId, newUserName, oldUserId});
    });
}

void set_lock_on(Connection& data, const QString& userId, const QString& userName, const Workstation& self,
                 qint64 opeNo, const QString& opeId, const QDateTime& now)
{
    data.write([&] {
        // Opening another record replaces the user's lock at this workstation; their locks from
        // other addresses stay.
        data.exec(QStringLiteral("DELETE FROM T_LOCK_NO WHERE USER_CODE = ? AND IP_ADDRESS = ?"),
                  {userId, self.ipAddress});
        data.exec(
            QStringLiteral(
                "INSERT INTO T_LOCK_NO (USER_CODE, HOST_NAME, HOST_LOGIN_NAME, IP_ADDRESS, OPE_NO, "
                "OPE_ID, OPEN_TIME) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {userId, self.hostName, userName, self.ipAddress, opeNo, opeId, dialect::dateTimeValue(now)});
    });
}

void del_lock_on(Connection& data, const QString& userId)
{
    // Unlike the delete in set_lock_on, this one ignores the address and releases the user's locks
    // at every workstation.
    data.write([&] { data.exec(QStringLiteral("DELETE FROM T_LOCK_NO WHERE USER_CODE = ?"), {userId}); });
}

QStringList recordHolders(Connection& data, qint64 opeNo)
{
    return firstColumn(
        data.exec(QStringLiteral("SELECT HOST_LOGIN_NAME FROM T_LOCK_NO WHERE OPE_NO = ?"), {opeNo}));
}

QStringList otherUsersHolding(Connection& data, const QString& userId)
{
    return firstColumn(data.exec(
        QStringLiteral("SELECT HOST_LOGIN_NAME FROM T_LOCK_NO WHERE USER_CODE <> ? ORDER BY HOST_LOGIN_NAME"),
        {userId}));
}

QString inUseMessage(const QStringList& holderNames, const QString& screenName)
{
    QString names;
    // Each name keeps a trailing space, the last one too: A and B give "[A B ]".
    for (const QString& name : holderNames)
        names += name + QStringLiteral(" ");
    return QStringLiteral("[") + names + QStringLiteral("]さんが手術データを操作中のため、[") + screenName +
           QStringLiteral("]は現在使用できません」");
}

std::optional<QString> recordOpenRefusal(Connection& data, qint64 opeNo)
{
    // The user asking is not left out, so their own lock on the record also leads to a refusal.
    const QStringList holders = recordHolders(data, opeNo);
    if (holders.isEmpty())
        return std::nullopt;
    return inUseMessage(holders, QStringLiteral("手術情報入力"));
}

void clearAll(Connection& data)
{
    // Unlike clearForced, this also removes the login row of 'system'.
    data.write([&] {
        data.exec(QStringLiteral("DELETE FROM T_LOCK_LOGIN"));
        data.exec(QStringLiteral("DELETE FROM T_LOCK_NO"));
    });
}

QList<HeldLock> forcedClearingTargets(Connection& data)
{
    QList<HeldLock> held;
    // The leading 0 or 1 tells the two tables apart and sorts record locks first, then by time and
    // user code. The condition on 'system' has to match the one in clearForced, or the list would
    // differ from what is deleted.
    QSqlQuery query = data.exec(QStringLiteral(
        "SELECT 0, USER_CODE, HOST_LOGIN_NAME, HOST_NAME, IP_ADDRESS, OPEN_TIME, 0 FROM T_LOCK_NO "
        "UNION ALL "
        "SELECT 1, USER_CODE, HOST_LOGIN_NAME, HOST_NAME, IP_ADDRESS, LOGIN_TIME, "
        "CASE WHEN LOGOUT_TIME IS NULL THEN 0 ELSE 1 END "
        "FROM T_LOCK_LOGIN WHERE USER_CODE <> 'system' "
        "ORDER BY 1, 6, 2"));
    while (query.next())
        held.append({query.value(0).toInt() == 0 ? HeldLock::Kind::Record : HeldLock::Kind::Login,
                     query.value(1).toString(), query.value(2).toString(), query.value(3).toString(),
                     query.value(4).toString(), dialect::toDateTime(query.value(5)),
                     query.value(6).toBool()});
    return held;
}

int clearForced(Connection& data)
{
    int removed = 0;
    data.write([&] {
        removed += data.exec(QStringLiteral("DELETE FROM T_LOCK_NO")).numRowsAffected();
        removed += data.exec(QStringLiteral("DELETE FROM T_LOCK_LOGIN WHERE USER_CODE <> 'system'"))
                       .numRowsAffected();
    });
    return removed;
}

} // namespace kovra::db::locks
