#pragma once

#include "db/DbError.h"

namespace kovra::db {

// Another workstation held the data database for longer than this one waits, even after retrying.
// Nothing was written; the user's input is still on screen and the action can simply be repeated.
class BusyError : public DbError {
public:
    using DbError::DbError;
};

} // namespace kovra::db
