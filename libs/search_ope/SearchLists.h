#pragma once

#include "libs/search_ope/WardChoice.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kovra::db {
class Connection;
}

namespace kovra::search_ope {

// What the search screen reads once when it opens.
struct SearchLists {
    int pageSize = 0;
    QStringList surgeons;    // names of the doctors, employed or not, by USER_ID
    QStringList procedures;  // codes by ORDER_NO
    QList<WardChoice> wards; // by WARD_ORDER, then WARD_CD; switched-off wards included

    QStringList wardNames() const;
    // The code of the first ward of that name; empty when there is none.
    QString wardCode(const QString& name) const;
};

// Throws when the page size is not a whole number of at least 1.
SearchLists readSearchLists(db::Connection& data);

} // namespace kovra::search_ope
