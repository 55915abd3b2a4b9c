#pragma once

#include "libs/master/KeyedMaster.h"

#include <QString>
#include <array>
#include <optional>

namespace kovra::orven_master {

// The benchmark risk-index values in the dialog's order: −1, 0, 1, 2, 3.
inline constexpr int kRateCount = 5;
// "-1", "0", … as the messages name the rates.
QString riskName(int rate);

// The entries of "指標マスタ(ORVEN)更新" as typed; every one may be empty.
struct OrvenForm {
    QString code; // the procedure, not editable
    QString time; // T-time, whole minutes
    std::array<QString, kRateCount> rates;
};

// The ORVEN rows as the master screen names them: a procedure ("手術手技") of M_INDEX.
const master::KeyedMaster& orvenMaster();

// The entry checks in their order on the entries that are not empty: the message of the first that fails.
std::optional<QString> check_orven(const OrvenForm& form);

// "［手術手技 {code}] を更新します。よろしいですか?"
QString updateQuestion(const QString& code);
// The refusal of a row that another workstation's load replaced in the meantime.
QString goneMessage(const QString& code);

} // namespace kovra::orven_master
