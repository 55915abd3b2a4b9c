#pragma once

#include "db/Engine.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

namespace kovra::db {

struct ServerAddress;

// One open database: a file, or a data database on a PostgreSQL server. Every screen owns one for
// its lifetime; there is no pool.
// Statements always bind their values; a failing statement throws DbError.
class Connection {
public:
    enum class Mode {
        Existing, // the file must exist and be a database of ours; nothing is created
        Create,   // the file is created when missing
    };

    // How long a statement, and the start of a write, waits for other workstations before it fails.
    static constexpr int kBusyTimeoutMs = 30000;
    // The wait of connections opened without one of their own; tests shorten it.
    static int defaultBusyTimeout();
    static void setDefaultBusyTimeout(int milliseconds);

    explicit Connection(const QString& filePath, Mode mode = Mode::Existing,
                        int busyTimeoutMs = defaultBusyTimeout());
    // A data database on a server. Throws DbError naming the server when it cannot be reached or
    // refuses this workstation, in words that say which.
    explicit Connection(const ServerAddress& server, int busyTimeoutMs = defaultBusyTimeout());
    // The data database a connection string names, a file ("DBQ=") or a server.
    static std::unique_ptr<Connection> open(const QString& connectionString,
                                            int busyTimeoutMs = defaultBusyTimeout());
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Engine engine() const { return m_engine; }
    // The file; empty for a server.
    const QString& filePath() const { return m_filePath; }
    // What messages name: the file's path, or the server and its database.
    const QString& displayName() const { return m_displayName; }
    QSqlDatabase database() const;

    // Prepares, binds the values in order and runs one statement. On the server the rows are fetched
    // at once, so that other statements may run while they are read.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {});
    // The same for a read of many rows, fetched one at a time as they are read: no other statement may
    // run on this connection until every row has been read.
    QSqlQuery stream(const QString& sql, const QVariantList& values = {});
    // A statement prepared once and run for many rows by runPrepared: how the server takes rows one by one.
    QSqlQuery prepare(const QString& sql);
    void runPrepared(QSqlQuery& query, const QVariantList& values);
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    // Runs a script of statements separated by semicolons.
    void execScript(const QString& script);

    // Runs `work` in one write transaction: committed when it returns, rolled back when it throws.
    // Nested calls join the outer transaction. Throws BusyError, with nothing written, when other
    // workstations kept the database for longer than the busy timeout.
    template <class Work> void write(Work&& work)
    {
        begin();
        try {
            work();
        } catch (...) {
            abort();
            throw;
        }
        commit();
    }

    // Runs `work` reading one snapshot of the database: what others commit meanwhile is not seen, and
    // nothing can be written. Inside a write transaction `work` just runs there.
    template <class Work> void readSnapshot(Work&& work)
    {
        if (inTransaction()) {
            work();
            return;
        }
        beginSnapshot();
        try {
            work();
        } catch (...) {
            rollbackQuietly();
            throw;
        }
        rollbackQuietly();
    }

    // Repeats `attempt`, which returns true while the database is busy, with short random pauses and
    // the engine's own waiting off, until it gets through or the busy timeout has passed: how a write
    // waits for its turn among workstations that write again at once. False when the timeout passed.
    bool takeTurn(const std::function<bool()>& attempt);

    bool inTransaction() const { return m_depth > 0; }
    // Rolls back whatever is uncommitted and closes the file. The failure step calls this.
    void rollbackAndClose();

private:
    void begin();
    void beginWithRetries();
    void beginSnapshot();
    void commit();
    void abort();
    void rollbackQuietly();
    void raw(const QString& sql);
    QSqlQuery execute(const QString& sql, const QVariantList& values, bool forwardOnly);
    QVariant boundValue(const QVariant& value) const;
    [[noreturn]] void throwFailure(const QSqlError& error, const QString& sql) const;

    void openSqlite(Mode mode);
    void openServer(const ServerAddress& server);
    [[noreturn]] void closeAndThrow(const QString& message);

    Engine m_engine;
    QString m_filePath;
    QString m_displayName;
    QString m_name;
    int m_busyTimeoutMs;
    int m_depth = 0;
    QElapsedTimer m_lastCommit;
};

} // namespace kovra::db
