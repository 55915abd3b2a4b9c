#pragma once

#include <QString>

namespace kovra::db {

// Who this workstation is in the lock tables; determined once at start-up and fixed for the run.
struct Workstation {
    QString hostName;
    QString ipAddress;

    // The host name and the first IPv4 address it resolves to, else the first non-loopback IPv4
    // address of the machine, else "127.0.0.1".
    static Workstation detect();
    // Detected once per run; every lock of the run carries the same name and address.
    static const Workstation& current();
};

} // namespace kovra::db
