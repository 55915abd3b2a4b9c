/*
 * Turns keys given from outside the screen into the entries a run filters on, and sets aside the
 * keys without a matching row. The public functions differ only in the SELECT and key column they
 * hand to lookUp.
 */
#include "libs/output_analyze/ChoiceNames.h"

#include "db/Connection.h"
#include "db/Sql.h"

#include <QHash>

namespace kovra::output_analyze {

namespace {

// `select` gives the key and its name from the rows whose key is among `keys`; the names come back
// in the order of `keys`.
ChoiceNames lookUp(db::Connection& data, const QString& select, const QString& keyColumn,
                   const QStringList& keys, QVariantList values = {})
{
    ChoiceNames found;
    // Without keys there is nothing to ask, and the database is not touched.
    if (keys.isEmpty())
        return found;
    const db::sql::Condition among = db::sql::oneOf(keyColumn, keys);
    // The values of `select` come first because its placeholders stand before the condition's.
    values += among.values;
    QSqlQuery query = data.exec(select + among.sql, values);
    QHash<QString, QString> names;
    while (query.next())
        names.insert(query.value(0).toString(), query.value(1).toString());
    // Goes by the keys, not the rows: for 3, 9, 1 with 9 missing, the names are those of 3 and 1,
    // and 9 is unknown.
    for (const QString& key : keys) {
        if (names.contains(key))
            found.names << names.value(key);
        else
            found.unknown << key;
    }
    return found;
}

} // namespace

// The ID of a user who is no doctor counts as unknown.
ChoiceNames surgeonNames(db::Connection& data, const QStringList& staffIds)
{
    return lookUp(data,
                  QStringLiteral("SELECT USER_ID, COALESCE(USER_NAME, '') FROM M_USER WHERE JOB = ? AND "),
                  QStringLiteral("USER_ID"), staffIds, {QStringLiteral("医師")});
}

ChoiceNames wardNames(db::Connection& data, const QStringList& wardCodes)
{
    return lookUp(data, QStringLiteral("SELECT WARD_CD, COALESCE(WARD_NAME, '') FROM M_WARD WHERE "),
                  QStringLiteral("WARD_CD"), wardCodes);
}

ChoiceNames procedureCodes(db::Connection& data, const QStringList& codes)
{
    return lookUp(data, QStringLiteral("SELECT OPE_CD, OPE_CD FROM M_OPE WHERE "), QStringLiteral("OPE_CD"),
                  codes);
}

} // namespace kovra::output_analyze
