/*
 * Reads the pickers' entries from the data database in three queries and answers ward lookups from
 * the lists read. The result is a snapshot: it keeps no connection, and later changes to the
 * tables show only after another read.
 */
#include "libs/common/ConditionChoices.h"

#include "db/Connection.h"

namespace kovra::common {

namespace {

// Runs `sql` with `values` bound to its placeholders and keeps the row order; no rows give an
// empty list.
QStringList firstColumn(db::Connection& data, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query = data.exec(sql, values);
    QStringList texts;
    while (query.next())
        texts << query.value(0).toString();
    return texts;
}

} // namespace

QStringList ConditionChoices::wardNames() const
{
    QStringList names;
    for (const WardChoice& ward : wards)
        names << ward.name;
    return names;
}

QString ConditionChoices::wardCode(const QString& name) const
{
    for (const WardChoice& ward : wards) {
        if (ward.name == name)
            return ward.code;
    }
    return {};
}

ConditionChoices readConditionChoices(db::Connection& data)
{
    ConditionChoices choices;
    // A doctor without a name stays in the list as an empty text.
    choices.surgeons = firstColumn(data,
                                   QStringLiteral("SELECT COALESCE(USER_NAME, '') FROM M_USER WHERE JOB = ? "
                                                  "ORDER BY USER_ID"),
                                   {QStringLiteral("医師")});
    choices.procedures = firstColumn(data, QStringLiteral("SELECT OPE_CD FROM M_OPE ORDER BY ORDER_NO"));
    // WARD_CD settles the order of wards with an equal WARD_ORDER, so wardCode picks the same ward
    // each time when names repeat.
    QSqlQuery wards = data.exec(
        QStringLiteral("SELECT WARD_CD, COALESCE(WARD_NAME, '') FROM M_WARD ORDER BY WARD_ORDER, WARD_CD"));
    while (wards.next())
        choices.wards << WardChoice{wards.value(0).toString(), wards.value(1).toString()};
    return choices;
}

} // namespace kovra::common
