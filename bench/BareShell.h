#pragma once

#include <QString>
#include <functional>

namespace kovra::bench {

class ServerDatabase;

// The bare shell that a benchmark sets its run beside, on the same database: the sqlite3 shell on a
// data database file, or psql on a server database. Either times statements by its own clock, its
// start-up excluded, and writes their rows "|"-separated, one a line, nulls as empty.
class BareShell {
public:
    // Throws std::runtime_error when the sqlite3 shell is not installed.
    static BareShell sqlite3(const QString& filePath);
    static BareShell psql(const ServerDatabase& server);

    // "sqlite3" or "psql", for what is printed.
    const QString& name() const { return m_name; }
    // The milliseconds `statements` took; `setup` runs before the clock starts.
    double ms(const QString& statements, const QString& setup = {},
              const QString& rowsFile = QStringLiteral("/dev/null")) const
    {
        return m_ms(statements, setup, rowsFile);
    }

private:
    using Timed =
        std::function<double(const QString& statements, const QString& setup, const QString& rowsFile)>;
    BareShell(QString name, Timed ms)
        : m_name(std::move(name))
        , m_ms(std::move(ms))
    {}

    QString m_name;
    Timed m_ms;
};

} // namespace kovra::bench
