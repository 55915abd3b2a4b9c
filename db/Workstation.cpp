/*
 * Finds the machine's name and an IPv4 address through successive fallbacks, and keeps the result
 * for the whole run.
 */
#include "db/Workstation.h"

#include <QHostInfo>
#include <QNetworkInterface>

namespace kovra::db {

namespace {
QString firstIpv4(const QList<QHostAddress>& addresses, bool skipLoopback)
{
    for (const QHostAddress& address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !(skipLoopback && address.isLoopback()))
            return address.toString();
    }
    return {};
}
} // namespace

Workstation Workstation::detect()
{
    Workstation self;
    self.hostName = QHostInfo::localHostName();
    self.ipAddress = firstIpv4(QHostInfo::fromName(self.hostName).addresses(), false);
    if (self.ipAddress.isEmpty())
        self.ipAddress = firstIpv4(QNetworkInterface::allAddresses(), true);
    if (self.ipAddress.isEmpty())
        self.ipAddress = QStringLiteral("127.0.0.1");
    return self;
}

const Workstation& Workstation::current()
{
    // Initialised on the first call, even when threads race for it.
    static const Workstation self = detect();
    return self;
}

} // namespace kovra::db
