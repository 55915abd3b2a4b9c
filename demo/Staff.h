#pragma once

#include <QVariant>
#include <vector>

namespace kovra::db {
class Connection;
}

namespace kovra::demo {

// The demo staff: the surgeons of each department and how many members there are.
struct Staff {
    std::vector<std::vector<QVariant>> surgeonsByDepartment;
    int count = 0;
};

// Adds the demo staff members that are missing; refuses staff IDs too short for them.
Staff addStaff(db::Connection& data);

} // namespace kovra::demo
