#pragma once

#include <QDate>
#include <QVariant>
#include <vector>

namespace kovra::db {
class Connection;
}

namespace kovra::demo {

// The demo patients by index, with the pools the procedures draw from.
struct Patients {
    std::vector<int> all;
    std::vector<int> women;
    std::vector<int> men;
    std::vector<int> youngWomen; // of an age for a caesarean section
    std::vector<QVariant> codes;
    std::vector<QDate> birthDates;
};

// Adds the first `count` demo patients that are missing; refuses patient IDs too short for them.
Patients addPatients(db::Connection& data, int count);

} // namespace kovra::demo
