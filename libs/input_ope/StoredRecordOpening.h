#pragma once

#include <QString>

namespace kovra::common {
class Screen;
}
namespace kovra::db {
class Connection;
}

namespace kovra::input_ope {

// "訂正" of the search and report screens: opens a stored record on the surgery record screen as a
// modal child of `owner`, at the owner's position. A record that another workstation has open is
// refused with the lock's message (read through the owner's connection `data`).
void openStoredRecord(common::Screen& owner, db::Connection& data, qint64 opeNo, const QString& opeId);

} // namespace kovra::input_ope
