/*
 * Decides whether a row of a keyed master may be added, changed or deleted, and carries it out.
 * The review functions answer before the user is asked and only read; insertRow, updateRow and
 * deleteRow repeat the same refusal tests inside data.write, because the data may have changed
 * since the review. An empty Refusal means the step was allowed. Key changes are carried over to
 * the surgery records in T_OPE, so both tables keep agreeing.
 */
#include "libs/master/MasterStore.h"

#include "db/Connection.h"
#include "db/Sql.h"

namespace kovra::master {

namespace {

// Statement texts are built from the master's fixed table and column names only. The row stored under
// `key`, within the master's key prefix:
db::sql::Condition keyCondition(const KeyedMaster& master, const QString& key)
{
    QList<db::sql::Condition> parts;
    // Without the prefix, a table holding several masters could match the same key under another
    // kind. The values come out in the order of the parts: prefix first, then key.
    if (master.keyPrefix)
        parts << db::sql::equals(master.keyPrefix->column, master.keyPrefix->value);
    parts << db::sql::equals(master.keyColumn, key);
    return db::sql::where(parts);
}

bool keyExists(db::Connection& data, const KeyedMaster& master, const QString& key)
{
    const db::sql::Condition row = keyCondition(master, key);
    // The constant 1 asks only whether a row matches; an invalid result means none did.
    return data.scalar(QStringLiteral("SELECT 1 FROM %1%2 LIMIT 1").arg(master.table, row.sql), row.values)
        .isValid();
}

bool referenced(db::Connection& data, const KeyedMaster& master, const QString& key)
{
    // One probe of the column's index, however many records refer to the key.
    return data
        .scalar(QStringLiteral("SELECT 1 FROM T_OPE WHERE %1 = ? LIMIT 1").arg(master.opeColumn), {key})
        .isValid();
}

} // namespace

Refusal addRefusal(db::Connection& data, const KeyedMaster& master, const QString& key)
{
    if (keyExists(data, master, key))
        return master.existsOnAdd(key);
    return std::nullopt;
}

ChangeReview reviewChange(db::Connection& data, const KeyedMaster& master, const QString& storedKey,
                          const QString& newKey)
{
    // An unchanged key skips this test, as the row itself would be found and every such save
    // refused. Changing "01" to "02" is refused here when "02" exists, even if "01" has been
    // deleted meanwhile.
    if (newKey != storedKey && keyExists(data, master, newKey))
        return {master.existsOnChange(newKey)};
    if (!keyExists(data, master, storedKey))
        return {master.goneOnChange(storedKey)};
    // Asked for the stored key, because that is the one surgery records hold until the update.
    return {std::nullopt, referenced(data, master, storedKey)};
}

Refusal deleteRefusal(db::Connection& data, const KeyedMaster& master, const QString& key)
{
    if (referenced(data, master, key))
        return master.deleteRefused(key);
    return std::nullopt;
}

Review reviewSave(db::Connection& data, const KeyedMaster& master, const QString& storedKey,
                  const QString& newKey)
{
    // An empty stored key stands for a new row, so the entered key must be free; otherwise the
    // stored row must still exist and the question depends on whether it is referred to.
    if (storedKey.isEmpty()) {
        if (Refusal refusal = addRefusal(data, master, newKey))
            return {refusal};
        return {std::nullopt, master.addQuestion(newKey)};
    }
    const ChangeReview review = reviewChange(data, master, storedKey, newKey);
    if (review.refusal)
        return {review.refusal};
    return {std::nullopt, master.changeQuestion(storedKey, review.referenced)};
}

Review reviewDelete(db::Connection& data, const KeyedMaster& master, const QString& key)
{
    if (Refusal refusal = deleteRefusal(data, master, key))
        return {refusal};
    return {std::nullopt, master.deleteQuestion(key)};
}

Refusal insertRow(db::Connection& data, const KeyedMaster& master, const MasterRow& row)
{
    Refusal refusal;
    data.write([&] {
        // The `return` below leaves only the lambda; the refusal reaches the caller through the
        // captured variable.
        refusal = addRefusal(data, master, row.key);
        if (refusal)
            return;
        QStringList columns{master.keyColumn};
        QVariantList values{row.key};
        // Column and value are prepended as a pair, since the two lists are matched by position:
        // prefix, key, then the row's own columns.
        if (master.keyPrefix) {
            columns.prepend(master.keyPrefix->column);
            values.prepend(master.keyPrefix->value);
        }
        data.exec(db::sql::insertInto(master.table, columns + row.columns), values + row.values);
    });
    return refusal;
}

Refusal updateRow(db::Connection& data, const KeyedMaster& master, const QString& storedKey,
                  const MasterRow& row, const std::function<void()>& alsoInCommit)
{
    Refusal refusal;
    data.write([&] {
        refusal = reviewChange(data, master, storedKey, row.key).refusal;
        if (refusal)
            return;
        // Built with the old key, which is what the row still carries while the statement sets the
        // new one.
        const db::sql::Condition stored = keyCondition(master, storedKey);
        // Values follow the placeholders from left to right: new key and row values for SET, then
        // the prefix, if there is one, and the stored key for the condition.
        data.exec(QStringLiteral("UPDATE %1 SET %2%3")
                      .arg(master.table, db::sql::assignments(QStringList{master.keyColumn} + row.columns),
                           stored.sql),
                  QVariantList{row.key} + row.values + stored.values);
        // Moves the references along in the same write: when "01" becomes "02", each T_OPE record
        // holding "01" gets "02". Done apart, a failure in between would leave records pointing to
        // a key that no longer exists.
        if (row.key != storedKey)
            data.exec(QStringLiteral("UPDATE T_OPE SET %1 = ? WHERE %1 = ?").arg(master.opeColumn),
                      {row.key, storedKey});
        // Runs last, so it sees the row and the references under their new key; a refusal skips
        // it.
        if (alsoInCommit)
            alsoInCommit();
    });
    return refusal;
}

Refusal deleteRow(db::Connection& data, const KeyedMaster& master, const QString& key)
{
    Refusal refusal;
    data.write([&] {
        // Tests only for surgery records, not for the row itself: if the row is already gone, the
        // DELETE matches nothing and no refusal is returned.
        refusal = deleteRefusal(data, master, key);
        if (refusal)
            return;
        const db::sql::Condition stored = keyCondition(master, key);
        data.exec(QStringLiteral("DELETE FROM %1%2").arg(master.table, stored.sql), stored.values);
    });
    return refusal;
}

} // namespace kovra::master
