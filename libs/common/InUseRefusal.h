#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace kovra::db {
class Connection;
}

namespace kovra::common {

// Made by every screen that changes shared data, right after it is built: while another user has
// a surgery record screen open, shows who (error box "エラー") and disables the screen's working
// controls. The screen stays open so that the user can look and return. True when refused.
bool refuseWhileInUse(db::Connection& data, const QString& userId, const QString& screenName,
                      const QList<QWidget*>& controls);

} // namespace kovra::common
