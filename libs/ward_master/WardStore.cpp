/*
 * Moves wards between the dialog's form and M_WARD and names the sorted list query.
 */
#include "libs/ward_master/WardStore.h"

#include "db/Connection.h"

namespace kovra::ward_master {

namespace {
master::MasterRow row(const WardForm& form)
{
    // The flag stands before the order in both lists, which are paired by position. toInt() gives
    // 0 for text that is no whole number, so the order must be checked before the row is built.
    return {form.code,
            {QStringLiteral("WARD_NAME"), QStringLiteral("WARD_FLG"), QStringLiteral("WARD_ORDER")},
            {form.name, form.target, form.order.toInt()}};
}
} // namespace

std::optional<StoredWard> readWard(db::Connection& data, const QString& code)
{
    QSqlQuery query = data.exec(
        QStringLiteral("SELECT WARD_CD, WARD_NAME, WARD_FLG, WARD_ORDER FROM M_WARD WHERE WARD_CD = ?"),
        {code});
    if (!query.next())
        return std::nullopt;
    return StoredWard{query.value(0).toString(), query.value(1).toString(), query.value(2).toBool(),
                      query.value(3).toString()};
}

master::ListQuery wardList()
{
    // The code decides between wards that share a display order.
    return {QStringLiteral("Q_M_WARD"), {}, {QStringLiteral("表示順"), QStringLiteral("病棟CD")}};
}

master::Refusal insertWard(db::Connection& data, const WardForm& form)
{
    return master::insertRow(data, wardMaster(), row(form));
}

master::Refusal updateWard(db::Connection& data, const QString& storedCode, const WardForm& form)
{
    // storedCode finds the row, while the possibly edited code travels in the new row as its key.
    return master::updateRow(data, wardMaster(), storedCode, row(form));
}

} // namespace kovra::ward_master
