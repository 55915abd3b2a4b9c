#pragma once

#include "libs/common/ConditionChoices.h"

namespace kovra::db {
class Connection;
}

namespace kovra::search_ope {

// What the search screen reads once when it opens: the pickers' entries and the page size.
struct SearchLists : common::ConditionChoices {
    int pageSize = 0;
};

// Throws when the page size is not a whole number of at least 1.
SearchLists readSearchLists(db::Connection& data);

} // namespace kovra::search_ope
