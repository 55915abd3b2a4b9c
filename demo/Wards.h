#pragma once

namespace kovra::db {
class Connection;
}

namespace kovra::demo {

// Adds the demo wards that are missing.
void addWards(db::Connection& data);

} // namespace kovra::demo
