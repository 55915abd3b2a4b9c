/*
 * Decides whether an ID and password may log in, and records the login of a staff member.
 * checkLogin tries the administrator password first, then a staff row through findStaff, then the
 * lock check, and writes only after these have passed. A refusal goes back to the caller as a
 * filled LoginResult; no message is shown here.
 */
#include "libs/login/LoginCheck.h"

#include "db/AdminPassword.h"
#include "db/Connection.h"
#include "db/Locks.h"
#include "db/Passwords.h"

namespace kovra::login {

namespace {

LoginResult refuse(LoginResult::Box box, const QString& title, const QString& message)
{
    LoginResult result;
    result.box = box;
    result.title = title;
    result.message = message;
    return result;
}

struct StaffMatch {
    QString name;
    QString storedPassword;
};

// The password is compared in code, not in the WHERE clause, because the stored form may be a hash
// or plain text. An unknown ID and a wrong password both give nullopt. The stored form goes back
// too, so checkLogin can see whether it still has to be replaced.
std::optional<StaffMatch> findStaff(db::Connection& data, const QString& userId, const QString& password)
{
    QSqlQuery query =
        data.exec(QStringLiteral("SELECT USER_NAME, PASS_WORD FROM M_USER WHERE USER_ID = ?"), {userId});
    while (query.next()) {
        const QString stored = query.value(1).toString();
        if (db::passwords::matches(stored, password))
            return StaffMatch{query.value(0).toString(), stored};
    }
    return std::nullopt;
}

} // namespace

LoginResult checkLogin(const LoginContext& context, const QString& userId, const QString& password,
                       const QDateTime& now)
{
    LoginResult accepted;
    accepted.accepted = true;
    std::optional<StaffMatch> staff;

    // If the administrator password does not match, the ID "system" is looked up in M_USER like
    // other IDs.
    if (userId == kAdministratorId && db::admin_password::matches(context.folder, password)) {
        accepted.administrator = true;
        accepted.displayName = kAdministratorName;
    } else if (!context.startup.dataPresent) {
        return refuse(LoginResult::Box::Error, QStringLiteral("エラー"),
                      QStringLiteral("システム管理者でログインしてください。"));
    }

    // Only the administrator reaches this point without a data database, and there are no locks to
    // check.
    if (!context.startup.dataPresent)
        return accepted;

    const std::unique_ptr<db::Connection> opened = db::Connection::open(context.startup.connectionString);
    db::Connection& data = *opened;
    if (!accepted.administrator) {
        staff = findStaff(data, userId, password);
        if (!staff)
            return refuse(LoginResult::Box::Information, QStringLiteral("情報"),
                          QStringLiteral("ID／パスワードに誤りがあります。"));
        accepted.displayName = staff->name;
    }
    if (db::locks::loggedInElsewhere(data, userId, context.self, now))
        return refuse(LoginResult::Box::Information, QStringLiteral("情報"),
                      QStringLiteral("このIDは別の端末でログイン中のため、ログインできません。"));
    // Stays empty for the administrator, who therefore passes the lock check but gets no lock.
    if (staff) {
        data.write([&] {
            db::locks::recordLogin(data, userId, staff->name, context.self, now);
            if (!db::passwords::isHash(staff->storedPassword))
                data.exec(QStringLiteral("UPDATE M_USER SET PASS_WORD = ? WHERE USER_ID = ?"),
                          {db::passwords::hash(password), userId});
        });
    }
    return accepted;
}

} // namespace kovra::login
