#pragma once

#include "libs/master/CodeLength.h"
#include "libs/master/KeyedMaster.h"

#include <QString>
#include <optional>

namespace kovra::user_master {

// A staff member as the dialog edits it. The permission flags keep their stored sense: true
// withholds the permission. A stored member read back carries no password.
struct UserForm {
    QString id;
    QString name;
    QString kana;
    QString job;
    bool lacksInput = false;
    bool lacksStatistics = false;
    bool lacksExport = false;
    bool lacksMaster = false;
    QString affiliation;
    bool enrolled = true;
    QString password; // as typed; empty on a change keeps the stored one
};

// M_USER, referred to by T_OPE.OPE_DOCTOR.
const master::KeyedMaster& userMaster();

// The entry checks in their order: the message of the first that fails. A new member needs a password.
std::optional<QString> check_user(const UserForm& form, const master::CodeLength& idLength, bool isNew);

// A permission flag as shown: "権限なし" when withheld, "権限あり" when granted.
QString sub_change_mark_str(bool withheld);
// ENROLLMENT as shown: "在籍中" or "在籍なし".
QString sub_change_enro_str(bool enrolled);
// A permission flag as the state of its check box: ticked grants, so a withheld permission is unticked.
bool sub_change_flg_num(bool withheld);

} // namespace kovra::user_master
