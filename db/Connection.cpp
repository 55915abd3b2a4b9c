#include "db/Connection.h"

#include "base/DiskFull.h"
#include "db/BusyError.h"
#include "db/ConnectionString.h"
#include "db/DbError.h"
#include "db/Dialect.h"
#include "db/ServerAddress.h"
#include "db/ServerReach.h"
#include "db/SqlScript.h"

#include <QAtomicInteger>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QThread>
#include <QTimeZone>
#include <QUrl>
#include <atomic>

namespace kovra::db {

namespace {

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("kovra-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString describe(const QSqlError& error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return text;
}

// Workstations take turns at writing. SQLite's own waiting backs off to sleeps of 100 ms and so
// rarely meets the moment between two writes of a workstation that writes again at once. Instead a
// waiting write polls with short random pauses, and a connection that has just committed leaves a
// gap longer than those pauses before its next write.
constexpr int kBeginMaxPauseMs = 4;
constexpr int kTurnGapMs = 2 * kBeginMaxPauseMs + 2;

// How long opening a server connection may take before it counts as unreachable.
constexpr int kServerConnectTimeoutSeconds = 10;

std::atomic<int> g_defaultBusyTimeoutMs{Connection::kBusyTimeoutMs};

} // namespace

int Connection::defaultBusyTimeout()
{
    return g_defaultBusyTimeoutMs;
}

void Connection::setDefaultBusyTimeout(int milliseconds)
{
    g_defaultBusyTimeoutMs = milliseconds;
}

Connection::Connection(const QString& filePath, Mode mode, int busyTimeoutMs)
    : m_engine(Engine::Sqlite)
    , m_filePath(filePath)
    , m_displayName(filePath)
    , m_name(nextConnectionName())
    , m_busyTimeoutMs(busyTimeoutMs)
{
    if (mode == Mode::Existing && !QFileInfo(filePath).isFile())
        throw DbError(QStringLiteral("データベースファイルが見つかりません: %1").arg(filePath));
    openSqlite(mode);
}

Connection::Connection(const ServerAddress& server, int busyTimeoutMs)
    : m_engine(Engine::Postgres)
    , m_displayName(server.displayName())
    , m_name(nextConnectionName())
    , m_busyTimeoutMs(busyTimeoutMs)
{
    openServer(server);
}

std::unique_ptr<Connection> Connection::open(const QString& connectionString, int busyTimeoutMs)
{
    if (ServerAddress::isServer(connectionString))
        return std::make_unique<Connection>(ServerAddress::parse(connectionString), busyTimeoutMs);
    return std::make_unique<Connection>(connection_string::filePath(connectionString), Mode::Existing,
                                        busyTimeoutMs);
}

void Connection::openSqlite(Mode mode)
{
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        // A URI name lets "mode=rw" refuse to create a missing file behind our back.
        QUrl uri = QUrl::fromLocalFile(QFileInfo(m_filePath).absoluteFilePath());
        uri.setQuery(mode == Mode::Existing ? QStringLiteral("mode=rw") : QStringLiteral("mode=rwc"));
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs));
        if (!db.open())
            failure =
                QStringLiteral("データベースを開けません: %1\n%2").arg(m_filePath, describe(db.lastError()));
    }
    if (!failure.isEmpty())
        closeAndThrow(failure);
    try {
        // SQLite reads the header lazily; this makes a file that is not a database fail here.
        raw(QStringLiteral("PRAGMA journal_mode=DELETE"));
        raw(QStringLiteral("PRAGMA foreign_keys=OFF"));
        scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const DbError& error) {
        closeAndThrow(
            QStringLiteral("データベースとして読めません: %1\n%2").arg(m_filePath, error.message()));
    }
}

void Connection::openServer(const ServerAddress& server)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        closeAndThrow(
            QStringLiteral("データベースサーバーに接続できません: %1\n"
                           "PostgreSQL のドライバー（libqt6sql6-psql）がインストールされていません。")
                .arg(m_displayName));
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setDatabaseName(server.database);
        db.setUserName(server.user);
        QStringList options{QStringLiteral("connect_timeout=%1").arg(kServerConnectTimeoutSeconds),
                            QStringLiteral("application_name=kovra")};
        if (!server.sslMode.isEmpty())
            options << QStringLiteral("sslmode=") + server.sslMode;
        db.setConnectOptions(options.join(u';'));
        opened = db.open();
    }
    if (!opened)
        closeAndThrow(server_reach::refusal(server));
    raw(QStringLiteral("SET client_min_messages = warning"));
    raw(dialect::setBusyTimeout(m_engine, m_busyTimeoutMs));
    // "Today" in the views is the workstation's, as SQLite's 'localtime' is. A zone the server does
    // not know leaves the server's own.
    if (const QByteArray zone = QTimeZone::systemTimeZoneId(); !zone.isEmpty()) {
        QSqlQuery query(database());
        query.prepare(QStringLiteral("SELECT set_config('TimeZone', ?, false)"));
        query.addBindValue(QString::fromUtf8(zone));
        query.exec();
    }
}

void Connection::closeAndThrow(const QString& message)
{
    {
        QSqlDatabase db = database();
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
    throw DbError(message);
}

QVariant Connection::boundValue(const QVariant& value) const
{
    // Flags are 0 and 1 on both engines; the server's driver would send a bool as TRUE or FALSE,
    // which its integer columns refuse.
    if (m_engine == Engine::Postgres && value.metaType().id() == QMetaType::Bool)
        return value.isNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(value.toBool() ? 1 : 0);
    return value;
}

Connection::~Connection()
{
    rollbackAndClose();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery Connection::exec(const QString& sql, const QVariantList& values)
{
    // SQLite steps through rows on demand while other statements run; the server's driver reads
    // forward-only results row by row from the socket, and a statement run meanwhile drops the rest.
    return execute(sql, values, m_engine == Engine::Sqlite);
}

QSqlQuery Connection::stream(const QString& sql, const QVariantList& values)
{
    return execute(sql, values, true);
}

QSqlQuery Connection::prepare(const QString& sql)
{
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throwFailure(query.lastError(), sql);
    return query;
}

void Connection::runPrepared(QSqlQuery& query, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, boundValue(values.at(i)));
    if (!query.exec())
        throwFailure(query.lastError(), query.lastQuery());
}

QSqlQuery Connection::execute(const QString& sql, const QVariantList& values, bool forwardOnly)
{
    QSqlQuery query(database());
    query.setForwardOnly(forwardOnly);
    // A statement without values is run as it stands: the server prepares no statement that creates
    // or drops a database, and it saves a round trip.
    if (values.isEmpty()) {
        if (!query.exec(sql))
            throwFailure(query.lastError(), sql);
        return query;
    }
    if (!query.prepare(sql))
        throwFailure(query.lastError(), sql);
    for (const QVariant& value : values)
        query.addBindValue(boundValue(value));
    if (!query.exec())
        throwFailure(query.lastError(), sql);
    return query;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery query = exec(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

void Connection::execScript(const QString& script)
{
    for (const QString& statement : sqlStatements(script))
        raw(statement);
}

void Connection::raw(const QString& sql)
{
    QSqlQuery query(database());
    if (!query.exec(sql))
        throwFailure(query.lastError(), sql);
}

void Connection::throwFailure(const QSqlError& error, const QString& sql) const
{
    if (dialect::isBusy(m_engine, error))
        throw BusyError(
            QStringLiteral("データベースが他の端末で使用中のため、%1 秒待っても書き込めませんでした: %2")
                .arg(m_busyTimeoutMs / 1000.0)
                .arg(m_displayName));
    if (dialect::isDiskFull(m_engine, error))
        throw DbError(diskFullMessage(m_displayName));
    throw DbError(describe(error) + QStringLiteral("\n") + sql);
}

void Connection::begin()
{
    if (m_depth == 0)
        beginWithRetries();
    ++m_depth;
}

void Connection::beginWithRetries()
{
    if (m_lastCommit.isValid() && m_lastCommit.elapsed() < kTurnGapMs)
        QThread::msleep(kTurnGapMs - m_lastCommit.elapsed());
    QSqlError failure;
    QString failed;
    takeTurn([&] {
        for (const QString& statement : dialect::beginWrite(m_engine)) {
            QSqlQuery query(database());
            if (!query.exec(statement)) {
                failure = query.lastError();
                failed = statement;
                rollbackQuietly();
                return dialect::isBusy(m_engine, failure);
            }
        }
        failure = QSqlError();
        return false;
    });
    if (failure.isValid())
        throwFailure(failure, failed);
}

void Connection::beginSnapshot()
{
    raw(dialect::beginSnapshot(m_engine));
    // Inside it every statement joins the snapshot, and a nested write() cannot start a second one.
    m_depth = 1;
}

bool Connection::takeTurn(const std::function<bool()>& attempt)
{
    // The server queues waiting writers itself, in order, for up to the busy timeout.
    if (m_engine == Engine::Postgres)
        return !attempt();
    QElapsedTimer waited;
    waited.start();
    raw(dialect::setBusyTimeout(m_engine, 0));
    bool busy = attempt();
    while (busy && waited.elapsed() < m_busyTimeoutMs) {
        QThread::msleep(QRandomGenerator::global()->bounded(1, kBeginMaxPauseMs + 1));
        busy = attempt();
    }
    raw(dialect::setBusyTimeout(m_engine, m_busyTimeoutMs));
    return !busy;
}

void Connection::commit()
{
    if (m_depth > 1) {
        --m_depth;
        return;
    }
    QSqlQuery query(database());
    if (query.exec(QStringLiteral("COMMIT"))) {
        m_depth = 0;
        m_lastCommit.start();
        return;
    }
    // A failed COMMIT (readers kept the database past the busy timeout) leaves the transaction
    // open and the write lock held: roll it back so that this connection and every other
    // workstation can write again.
    const QSqlError failure = query.lastError();
    rollbackQuietly();
    throwFailure(failure, QStringLiteral("COMMIT"));
}

void Connection::abort()
{
    if (--m_depth == 0)
        rollbackQuietly();
}

void Connection::rollbackQuietly()
{
    m_depth = 0;
    QSqlQuery query(database());
    query.exec(QStringLiteral("ROLLBACK"));
}

void Connection::rollbackAndClose()
{
    if (m_name.isEmpty())
        return;
    {
        QSqlDatabase db = database();
        if (db.isOpen()) {
            if (m_depth > 0)
                rollbackQuietly();
            db.close();
        }
    }
    m_depth = 0;
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

} // namespace kovra::db
