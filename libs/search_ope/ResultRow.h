#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace kovra::search_ope {

// A record's place in the list order: its sort keys as stored (a missing date, ward or patient stays
// null, which the engine orders before every value).
struct ListPlace {
    QVariant opeDate;
    QVariant wardCd;
    QVariant prefCd;
    qint64 opeNo = 0;
};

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
    // Where the next page starts when this row ends a page.
    ListPlace place;
};

} // namespace kovra::search_ope
