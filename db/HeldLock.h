#pragma once

#include <QDateTime>
#include <QString>

namespace kovra::db {

// One row of the lock tables as the administrator sees it before clearing it: who holds it, from
// which workstation, and since when.
struct HeldLock {
    enum class Kind { Record, Login };
    Kind kind = Kind::Record;
    QString userCode;
    QString userName;
    QString hostName;
    QString ipAddress;
    QDateTime since;        // the record screen's opening, or the login
    bool loggedOut = false; // a login lock whose user ended the system properly
};

} // namespace kovra::db
