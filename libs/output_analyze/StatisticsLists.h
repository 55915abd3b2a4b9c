#pragma once

#include <QStringList>

namespace kovra::db {
class Connection;
}

namespace kovra::output_analyze {

// The entries of the three narrowing conditions, read once when the screen opens, as the search
// screen offers them.
struct StatisticsLists {
    QStringList surgeons;   // names of the doctors, employed or not, by USER_ID
    QStringList wards;      // names by WARD_ORDER, then WARD_CD
    QStringList procedures; // codes by ORDER_NO
};

StatisticsLists readStatisticsLists(db::Connection& data);

} // namespace kovra::output_analyze
