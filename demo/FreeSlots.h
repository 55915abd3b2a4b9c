#pragma once

#include <QVariant>
#include <vector>

namespace kovra::db {
class Connection;
}

namespace kovra::demo {

// One of the eighteen free item columns, in column order.
struct FreeSlot {
    int code = 0;
    bool inUse = false;
    bool required = false;
    std::vector<QVariant> values; // list choices or texts
    bool isList() const { return code / 10 % 10 == 1; }
    bool isCheck() const { return code / 10 % 10 == 2; }
    bool isInfection() const { return code / 100 == 2; }
};

// Switches on the demo items the hospital has left off, gives their lists choices when the lists have
// none, and returns what each free column may hold.
std::vector<FreeSlot> setUpFreeItems(db::Connection& data);

} // namespace kovra::demo
