/*
 * Reads and updates single ORVEN rows for the dialog and names the query behind the list. Reading
 * goes through Q_M_ORVEN, while the update writes to M_INDEX itself and so has to pick out the
 * base row by kind, code and breakdown.
 */
#include "libs/orven_master/OrvenStore.h"

#include "db/Connection.h"
#include "libs/master/IndexEntries.h"
#include "libs/orven_master/IndexFile.h"

namespace kovra::orven_master {

master::ListQuery orvenList()
{
    return {QStringLiteral("Q_M_ORVEN"), {}, {}};
}

std::optional<OrvenForm> readOrven(db::Connection& data, const QString& code)
{
    QSqlQuery query = data.exec(QStringLiteral("SELECT * FROM Q_M_ORVEN WHERE \"手術手技\" = ?"), {code});
    if (!query.next())
        return std::nullopt;
    OrvenForm stored{query.value(0).toString(), master::shownValue(query.value(1)), {}};
    // Columns 2 to 6 hold the rates, so the column order of Q_M_ORVEN must not change.
    for (int rate = 0; rate < kRateCount; ++rate)
        stored.rates.at(rate) = master::shownValue(query.value(2 + rate));
    return stored;
}

master::Refusal updateOrven(db::Connection& data, const OrvenForm& form)
{
    // The values bind by position: T-time, five rates, then kind, code and breakdown for the
    // WHERE, nine in all.
    QVariantList values{master::storedTTime(form.time)};
    for (const QString& rate : form.rates)
        values << master::storedRate(rate);
    values << kOrvenIndexKind << form.code << db::kBaseRowDetail;
    master::Refusal refusal;
    data.write([&] {
        const QSqlQuery update = data.exec(
            QStringLiteral(
                "UPDATE M_INDEX SET OPE_TIME = ?, \"INDEX-1\" = ?, INDEX0 = ?, INDEX1 = ?, INDEX2 = ?, "
                "INDEX3 = ? WHERE INDEX_KIND = ? AND OPE_CD = ? AND INDEX_DETAIL = ?"),
            values);
        // No row hit means that the row has vanished since it was read; the refusal leaves the
        // lambda through the captured variable.
        if (update.numRowsAffected() == 0)
            refusal = goneMessage(form.code);
    });
    return refusal;
}

} // namespace kovra::orven_master
