#include "support/ServerDatabase.h"

#include "db/Connection.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QtGlobal>

namespace kovra::test {

namespace {
constexpr char kVariable[] = "KOVRA_TEST_SERVER";

QString freshName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("kovra_t_%1_%2")
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetchAndAddRelaxed(1));
}

void onCluster(const QString& statement)
{
    db::Connection cluster(ServerDatabase::clusterAddress());
    cluster.exec(statement);
}
} // namespace

bool ServerDatabase::available()
{
    return !qEnvironmentVariableIsEmpty(kVariable);
}

db::ServerAddress ServerDatabase::clusterAddress()
{
    return db::ServerAddress::parse(qEnvironmentVariable(kVariable));
}

ServerDatabase::ServerDatabase()
    : m_address(clusterAddress())
{
    // The name is ours, never outside input: statements that create databases take no bound names.
    m_address.database = freshName();
    onCluster(QStringLiteral("CREATE DATABASE %1").arg(m_address.database));
}

ServerDatabase::~ServerDatabase()
{
    try {
        onCluster(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_address.database));
    } catch (...) {
        // A test that failed already says why; the cluster goes away with the run.
    }
}

} // namespace kovra::test
