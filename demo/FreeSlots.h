#pragma once

#include "db/FreeItemCode.h"

#include <QVariant>
#include <vector>

namespace kovra::db {
class Connection;
}

namespace kovra::demo {

// One of the eighteen free item columns, in column order.
struct FreeSlot {
    db::FreeItemCode code;
    bool inUse = false;
    bool required = false;
    std::vector<QVariant> values; // list choices or texts
    bool isList() const { return code.sort() == db::FreeItemCode::Sort::List; }
    bool isCheck() const { return code.sort() == db::FreeItemCode::Sort::Check; }
    bool isInfection() const { return code.section() == db::FreeItemCode::Section::Infection; }
};

// Switches on the demo items the hospital has left off, gives their lists choices when the lists have
// none, and returns what each free column may hold.
std::vector<FreeSlot> setUpFreeItems(db::Connection& data);

} // namespace kovra::demo
