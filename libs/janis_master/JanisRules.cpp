/*
 * Holds the entry checks, key building and message texts for benchmark rows, without touching the
 * database. listedRow turns a list row into a key, with breakdownCode finding the code for its
 * name, and the message functions name the row from that key.
 */
#include "libs/janis_master/JanisRules.h"

#include "libs/master/IndexEntries.h"

namespace kovra::janis_master {

namespace {
QString codeName(const QString& opeCd)
{
    return QStringLiteral("［手術手技 ") + opeCd + QStringLiteral("]");
}
} // namespace

const master::KeyedMaster& janisMaster()
{
    // Built once at the first call; the returned reference stays valid afterwards.
    static const master::KeyedMaster janis =
        master::keyedMaster({}, {}, {}, QStringLiteral("手術手技"), QStringLiteral("手術手技"));
    return janis;
}

std::optional<QString> check_janis(const JanisForm& form)
{
    if (form.opeCd.isEmpty())
        return QStringLiteral("コードを入力して下さい。");
    // The base breakdown passes despite its empty name as long as it has a code.
    if (!form.breakdown || (form.breakdown->code.isEmpty() && form.breakdown->name.isEmpty()))
        return QStringLiteral("内訳を入力して下さい。");
    if (auto failure = master::checkTTime(form.opeTime))
        return failure;
    for (int risk = 0; risk < kRateCount; ++risk) {
        const auto failure = master::checkRate(form.rates.at(risk));
        if (!failure)
            continue;
        // This screen's message for rate 1 has always been written without the blank.
        if (*failure == master::RateFailure::NotNumber && risk == 1)
            return QStringLiteral("SSI感染率1を数値で入力して下さい。");
        return master::rateMessage(*failure, QString::number(risk));
    }
    return std::nullopt;
}

QString breakdownCode(const QList<Breakdown>& breakdowns, const QString& name)
{
    for (const Breakdown& breakdown : breakdowns) {
        // A null and an empty name compare as equal, so the base breakdown is found either way.
        if (breakdown.name == name)
            return breakdown.code;
    }
    return {};
}

RowKey listedRow(const QStringList& row, const QList<Breakdown>& breakdowns)
{
    // value() gives an empty text for a missing column, so an empty row yields an empty procedure.
    // With an empty breakdown list the key has a name but no code, which is enough for messages.
    const QString name = row.value(1);
    return {row.value(0), {breakdownCode(breakdowns, name), name}};
}

QVariant summaryProcedure(const QString& opeCd, const QStringList& procedures)
{
    if (!opeCd.contains(u'-'))
        return {};
    // The dash guarantees at least two pieces, so at(1) below is valid. With only "C" listed,
    // "A-B-C" gives "C"; with none listed it gives "B".
    const QStringList pieces = opeCd.split(u'-');
    for (const QString& piece : pieces) {
        if (procedures.contains(piece))
            return piece;
    }
    return pieces.at(1);
}

QString rowName(const RowKey& key)
{
    QString name = codeName(key.opeCd) + u' ';
    if (!key.breakdown.name.isEmpty())
        name += QStringLiteral("の内訳［") + key.breakdown.name + u'］';
    return name;
}

QString existsOnAdd(const RowKey& key)
{
    return rowName(key) + QStringLiteral("が存在するため追加できません。");
}

QString goneOnChange(const RowKey& key)
{
    return rowName(key) + QStringLiteral("は指標マスタ情報が存在しないため更新できません。");
}

master::Review reviewDelete(const RowKey& key)
{
    // The name decides, not the code, so a key built without breakdowns works here. The first
    // value of the result is a refusal, the second a question.
    if (key.breakdown.name.isEmpty())
        return {codeName(key.opeCd) + QStringLiteral(" は内訳が入力されていないため削除できません。")};
    // The question names the breakdown without the blank that the other messages have.
    return {std::nullopt, codeName(key.opeCd) + QStringLiteral("の内訳［") + key.breakdown.name +
                              QStringLiteral("］を削除します。よろしいですか?")};
}

} // namespace kovra::janis_master
