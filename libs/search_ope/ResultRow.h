#pragma once

#include <QString>
#include <optional>

namespace kovra::search_ope {

// One record of the result list, as Q_T_OPE gives it.
struct ResultRow {
    qint64 opeNo = 0;
    QString opeId;
    QString wardCd;
    QString wardName;
    QString prefCd;
    QString prefName;
    QString prefKana;
    QString opeDate;
    QString hospitalizationDate;
    QString dischargeDate;
    QString userName;
    QString opeCd;
    // Days from the operation to today; nothing without an operation date.
    std::optional<qint64> elapsedDays;
};

} // namespace kovra::search_ope
