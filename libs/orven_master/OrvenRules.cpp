#include "libs/orven_master/OrvenRules.h"

#include "libs/master/IndexEntries.h"

namespace kovra::orven_master {

QString riskName(int rate)
{
    return QString::number(rate - 1);
}

const master::KeyedMaster& orvenMaster()
{
    // Rows are neither added nor deleted one by one and no surgery record refers to them: only the
    // refusal of "訂正" without a selected row is worded from it.
    static const master::KeyedMaster orven =
        master::keyedMaster(QStringLiteral("M_INDEX"), QStringLiteral("OPE_CD"), QString(),
                            QStringLiteral("手術手技"), QStringLiteral("手術手技"));
    return orven;
}

std::optional<QString> check_orven(const OrvenForm& form)
{
    if (const auto failure = master::checkTTime(form.time))
        return failure;
    for (int rate = 0; rate < kRateCount; ++rate) {
        if (const auto failure = master::checkRate(form.rates.at(rate)))
            return master::rateMessage(*failure, riskName(rate));
    }
    return std::nullopt;
}

QString updateQuestion(const QString& code)
{
    return QStringLiteral("［手術手技 %1] を更新します。よろしいですか?").arg(code);
}

QString goneMessage(const QString& code)
{
    return QStringLiteral("［手術手技 %1] は指標マスタ情報が存在しないため更新できません。").arg(code);
}

} // namespace kovra::orven_master
