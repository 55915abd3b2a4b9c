/*
 * Keeps the JANIS benchmark rows of M_INDEX, each identified by a procedure code and a breakdown
 * code. Single rows are looked up in Q_M_JANIS_CD, while inserts, updates and deletes go to
 * M_INDEX itself. reviewAdd and reviewChange look for the row before the user is asked;
 * insertJanis and updateJanis repeat that look inside data.write, because the row can appear or
 * vanish while the question is open. A filled refusal means that nothing was written.
 */
#include "libs/janis_master/JanisStore.h"

#include "db/BenchmarkKinds.h"
#include "db/Connection.h"
#include "libs/master/IndexEntries.h"

namespace kovra::janis_master {

namespace {

// Bound into each M_INDEX statement here, so that rows of other kinds in the same table are
// neither matched nor changed.
constexpr int kJanisKind = db::indexKind(db::BenchmarkKind::Janis);

// Q_M_JANIS_CD carries M_INDEX's columns in their stored order.
enum StoredColumn { kOpeCd = 1, kOpeTime = 3, kFirstRate = 6 };

bool rowExists(db::Connection& data, const RowKey& key)
{
    return data.scalar(
                   QStringLiteral("SELECT count(*) FROM Q_M_JANIS_CD WHERE OPE_CD = ? AND INDEX_DETAIL = ?"),
                   {key.opeCd, key.breakdown.code})
               .toInt() > 0;
}

// A form without a breakdown is keyed with a default Breakdown, and insertJanis uses this one key
// for both its existence check and the new row.
RowKey formKey(const JanisForm& form)
{
    return {form.opeCd, form.breakdown.value_or(Breakdown{})};
}

// OPE_TIME and INDEX0 to INDEX3 as the dialog stores them.
QVariantList enteredValues(const JanisForm& form)
{
    // The order is fixed: the time, then the rates from risk index 0 upwards. The SELECT in
    // storedEquals and the placeholders of INSERT and UPDATE list their columns the same way, so a
    // change here must be made in all three.
    QVariantList values{master::storedTTime(form.opeTime)};
    for (const QString& rate : form.rates)
        values << master::storedRate(rate);
    return values;
}

bool sameValue(const QVariant& stored, const QVariant& entered)
{
    if (stored.isNull() || entered.isNull())
        return stored.isNull() == entered.isNull();
    // Compared as numbers, so that a stored text "1.50" and an entered 1.5 are equal.
    return stored.toDouble() == entered.toDouble();
}

// The stored row's OPE_TIME, INDEX0 to INDEX3 equal `entered`.
bool storedEquals(db::Connection& data, const RowKey& key, const QVariantList& entered)
{
    QSqlQuery query = data.exec(QStringLiteral("SELECT OPE_TIME, INDEX0, INDEX1, INDEX2, INDEX3 FROM M_INDEX "
                                               "WHERE INDEX_KIND = ? AND OPE_CD = ? AND INDEX_DETAIL = ?"),
                                {kJanisKind, key.opeCd, key.breakdown.code});
    if (!query.next())
        return false;
    for (int column = 0; column < entered.size(); ++column) {
        if (!sameValue(query.value(column), entered.at(column)))
            return false;
    }
    return true;
}

} // namespace

// Besides filling the dialog, this supplies the procedure codes that both writes pass to
// summaryProcedure. OPE_CD settles the order of rows that share an ORDER_NO.
QStringList get_ope(db::Connection& data)
{
    QStringList codes;
    for (QSqlQuery query = data.exec(QStringLiteral("SELECT OPE_CD FROM M_OPE ORDER BY ORDER_NO, OPE_CD"));
         query.next();)
        codes << query.value(0).toString();
    return codes;
}

QList<Breakdown> get_detail(db::Connection& data)
{
    QList<Breakdown> breakdowns;
    for (QSqlQuery query =
             data.exec(QStringLiteral("SELECT CODE, CODE_NAME FROM Q_M_INDEX_DETAIL ORDER BY ORDER_NO"));
         query.next();)
        breakdowns.append({query.value(0).toString(), query.value(1).toString()});
    return breakdowns;
}

master::ListQuery janisList()
{
    return {QStringLiteral("Q_M_JANIS"), {}, {}};
}

std::optional<StoredJanis> readJanis(db::Connection& data, const RowKey& key)
{
    QSqlQuery query =
        data.exec(QStringLiteral("SELECT * FROM Q_M_JANIS_CD WHERE OPE_CD = ? AND INDEX_DETAIL = ?"),
                  {key.opeCd, key.breakdown.code});
    if (!query.next())
        return std::nullopt;
    // Columns are read by position from SELECT *, so StoredColumn must follow any change in the
    // column order of Q_M_JANIS_CD. Risk index 0 comes from column 6 and risk index 3 from column
    // 9. Time and rates stay QVariants, which keeps a NULL apart from 0.
    StoredJanis stored{query.value(kOpeCd).toString(), query.value(kOpeTime), {}};
    for (int risk = 0; risk < kRateCount; ++risk)
        stored.rates.at(risk) = query.value(kFirstRate + risk);
    return stored;
}

// A Review holds either a refusal or, with the refusal empty, the question to ask.
master::Review reviewAdd(db::Connection& data, const RowKey& key)
{
    if (rowExists(data, key))
        return {existsOnAdd(key)};
    return {std::nullopt, rowName(key) + QStringLiteral("を追加します。よろしいですか?")};
}

master::Review reviewChange(db::Connection& data, const RowKey& stored)
{
    if (!rowExists(data, stored))
        return {goneOnChange(stored)};
    return {std::nullopt, rowName(stored) + QStringLiteral("を更新します。よろしいですか?")};
}

// Binds eleven values in the order of the placeholders: three for the key, two flags, five from
// enteredValues and the summary procedure. INDEX-1 and ENDOSCOPE_INDEX are literal NULLs in the
// statement and take no value.
master::Refusal insertJanis(db::Connection& data, const JanisForm& form)
{
    const RowKey key = formKey(form);
    master::Refusal refusal;
    data.write([&] {
        if (rowExists(data, key)) {
            refusal = existsOnAdd(key);
            // Leaves only the lambda; the message reaches the caller through the captured refusal.
            return;
        }
        // A new row is carried with the benchmark, has no rate for risk index -1 and no endoscopic
        // lowering of the risk index.
        data.exec(
            QStringLiteral("INSERT INTO M_INDEX (INDEX_KIND, OPE_CD, INDEX_DETAIL, SIR_FLG, \"INDEX-1\", "
                           "ENDOSCOPE_FLG, ENDOSCOPE_INDEX, OPE_TIME, INDEX0, INDEX1, INDEX2, INDEX3, "
                           "SUM_OPE_CD) VALUES (?, ?, ?, ?, NULL, ?, NULL, ?, ?, ?, ?, ?, ?)"),
            QVariantList{kJanisKind, key.opeCd, key.breakdown.code, true, false} + enteredValues(form) +
                QVariantList{summaryProcedure(key.opeCd, get_ope(data))});
    });
    return refusal;
}

// The row is found by `stored` alone. Of the form only the time and the rates are used, so its
// procedure code and breakdown cannot move the row.
master::Refusal updateJanis(db::Connection& data, const RowKey& stored, const JanisForm& form)
{
    master::Refusal refusal;
    data.write([&] {
        if (!rowExists(data, stored)) {
            refusal = goneOnChange(stored);
            return;
        }
        // The key, SIR_FLG, INDEX-1 and the endoscope columns stay as they are. A save that changes
        // nothing leaves the row alone, its summary procedure (perhaps loaded from an index file) too.
        const QVariantList entered = enteredValues(form);
        // The refusal is still empty here, so an unchanged save counts as done.
        if (storedEquals(data, stored, entered))
            return;
        data.exec(QStringLiteral("UPDATE M_INDEX SET OPE_TIME = ?, INDEX0 = ?, INDEX1 = ?, INDEX2 = ?, "
                                 "INDEX3 = ?, SUM_OPE_CD = ? "
                                 "WHERE INDEX_KIND = ? AND OPE_CD = ? AND INDEX_DETAIL = ?"),
                  entered + QVariantList{summaryProcedure(stored.opeCd, get_ope(data)), kJanisKind,
                                         stored.opeCd, stored.breakdown.code});
    });
    return refusal;
}

// Deletes without looking first: a row that is already gone matches nothing, and no refusal is
// reported.
void deleteJanis(db::Connection& data, const RowKey& key)
{
    data.write([&] {
        data.exec(
            QStringLiteral("DELETE FROM M_INDEX WHERE INDEX_KIND = ? AND OPE_CD = ? AND INDEX_DETAIL = ?"),
            {kJanisKind, key.opeCd, key.breakdown.code});
    });
}

} // namespace kovra::janis_master
