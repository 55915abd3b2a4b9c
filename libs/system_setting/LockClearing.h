#pragma once

#include "db/HeldLock.h"

#include <QList>
#include <QString>

namespace kovra::db {
class Connection;
}

namespace kovra::system_setting {

// "排他情報強制削除": the administrator's way out when a workstation left a lock behind (a crash with
// a record open). It names what it will clear before it asks, and says how much it cleared.
class LockClearing {
public:
    // Reads the locks that clearing would remove now.
    explicit LockClearing(db::Connection& data);

    bool nothingToClear() const { return m_targets.isEmpty(); }
    // The one question: the locks, one a line (user, workstation, since when), then
    // "排他情報を強制的に削除しますか？".
    QString question() const;
    // Clears every record lock and every login lock not of "system"; the message that says how many.
    QString clear();

    static const QString kNothingToClearMessage; // "削除する排他情報はありません。"

private:
    db::Connection& m_data;
    QList<db::HeldLock> m_targets;
};

} // namespace kovra::system_setting
