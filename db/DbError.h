#pragma once

#include "base/Failure.h"

namespace kovra::db {

// A failure of the data or workstation database: a file that can't be opened or read, a statement
// that fails, a row or setting that must be there and isn't.
class DbError : public Failure {
public:
    using Failure::Failure;
};

} // namespace kovra::db
