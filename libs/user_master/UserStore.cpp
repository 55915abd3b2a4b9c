/*
 * Moves staff members between UserForm and M_USER. Reading leaves the password empty, and writing
 * goes through row(), which adds the password column only when one was typed. An update also keeps
 * the login locks in step with the member's ID and name, inside the same write as the row itself.
 */
#include "libs/user_master/UserStore.h"

#include "db/Connection.h"
#include "db/Locks.h"
#include "db/Passwords.h"

namespace kovra::user_master {

namespace {

// The hash is made before the write starts: it is slow on purpose and must not hold the database.
master::MasterRow row(const UserForm& form)
{
    // Columns and values are paired by position, so an entry added to one list needs its partner
    // at the same place in the other. The ID is handed over separately as the key.
    master::MasterRow row{form.id,
                          {QStringLiteral("USER_NAME"), QStringLiteral("USER_KANA"), QStringLiteral("JOB"),
                           QStringLiteral("AUTHORITY_INPUT"), QStringLiteral("AUTHORITY_STATICTICS"),
                           QStringLiteral("AUTHORITY_EXPORT"), QStringLiteral("AUTHORITY_MASTER"),
                           QStringLiteral("AFFILIATION"), QStringLiteral("ENROLLMENT")},
                          {form.name, form.kana, form.job, form.lacksInput, form.lacksStatistics,
                           form.lacksExport, form.lacksMaster, form.affiliation, form.enrolled}};
    // Without a typed password the column is left out altogether; writing an empty value would
    // replace the stored hash.
    if (!form.password.isEmpty()) {
        row.columns << QStringLiteral("PASS_WORD");
        row.values << db::passwords::hash(form.password);
    }
    return row;
}

} // namespace

std::optional<UserForm> readUser(db::Connection& data, const QString& id)
{
    QSqlQuery query = data.exec(
        QStringLiteral(
            "SELECT USER_ID, USER_NAME, USER_KANA, JOB, AUTHORITY_INPUT, AUTHORITY_STATICTICS, "
            "AUTHORITY_EXPORT, AUTHORITY_MASTER, AFFILIATION, ENROLLMENT FROM M_USER WHERE USER_ID = ?"),
        {id});
    if (!query.next())
        return std::nullopt;
    // The indexes follow the order of the SELECT list and the values the order of UserForm, so a
    // new column has to be placed alike in all three.
    return UserForm{query.value(0).toString(),
                    query.value(1).toString(),
                    query.value(2).toString(),
                    query.value(3).toString(),
                    query.value(4).toBool(),
                    query.value(5).toBool(),
                    query.value(6).toBool(),
                    query.value(7).toBool(),
                    query.value(8).toString(),
                    query.value(9).toBool(),
                    QString()};
}

master::ListQuery userList(const QList<master::Condition>& conditions)
{
    return {QStringLiteral("Q_M_USER"), conditions, {QStringLiteral("職員CD")}};
}

// The argument row(form) is evaluated before insertRow() is entered, so the hash is ready by then.
master::Refusal insertUser(db::Connection& data, const UserForm& form)
{
    return master::insertRow(data, userMaster(), row(form));
}

master::Refusal updateUser(db::Connection& data, const QString& storedId, const UserForm& form)
{
    const master::MasterRow changed = row(form);
    master::Refusal refusal;
    // The old name is read before updateRow() overwrites it, and within the same write, so it
    // belongs to the row being changed. A new kana or job alone leaves the locks untouched; a new
    // ID or name renames them. The refusal is carried out of the lambda by reference.
    data.write([&] {
        const QString storedName =
            data.scalar(QStringLiteral("SELECT USER_NAME FROM M_USER WHERE USER_ID = ?"), {storedId})
                .toString();
        refusal = master::updateRow(data, userMaster(), storedId, changed, [&] {
            if (form.id != storedId || form.name != storedName)
                db::locks::renameLoginLocks(data, storedId, form.id, form.name);
        });
    });
    return refusal;
}

} // namespace kovra::user_master
