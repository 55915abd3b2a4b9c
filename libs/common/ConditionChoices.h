#pragma once

#include "libs/common/WardChoice.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kovra::db {
class Connection;
}

namespace kovra::common {

// The entries the condition pickers offer (search and statistics screens), read once when a screen
// opens.
struct ConditionChoices {
    QStringList surgeons;    // names of the doctors, employed or not, by USER_ID
    QStringList procedures;  // codes by ORDER_NO
    QList<WardChoice> wards; // by WARD_ORDER, then WARD_CD; switched-off wards included

    QStringList wardNames() const;
    // The code of the first ward of that name; empty when there is none.
    QString wardCode(const QString& name) const;
};

ConditionChoices readConditionChoices(db::Connection& data);

} // namespace kovra::common
