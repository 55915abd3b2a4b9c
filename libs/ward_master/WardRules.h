#pragma once

#include "libs/master/KeyedMaster.h"

#include <QString>
#include <optional>

namespace kovra::ward_master {

// The entries of the ward dialog as typed.
struct WardForm {
    QString code;
    QString name;
    QString order;
    bool target = false; // offered when a new surgery record is entered
};

// M_WARD, referred to by T_OPE.WARD_CD.
const master::KeyedMaster& wardMaster();

// The entry checks in their order: the message of the first that fails.
std::optional<QString> check_ward(const WardForm& form);

// WARD_FLG as shown: "対象" or "対象外".
QString sub_change_mark_str(bool flag);

} // namespace kovra::ward_master
