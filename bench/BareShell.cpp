/*
 * Puts two ways of timing SQL behind one stored callable. Each factory captures what its shell
 * needs, and ms() later hands statements, setup and rows file on to shellMs or
 * ServerDatabase::psqlMs.
 */
#include "bench/BareShell.h"

#include "bench/BenchSupport.h"
#include "bench/ServerDatabase.h"

#include <QStandardPaths>
#include <stdexcept>

namespace kovra::bench {

BareShell BareShell::sqlite3(const QString& filePath)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (program.isEmpty())
        throw std::runtime_error("sqlite3 shell not found: install package sqlite3 for the comparison");
    return BareShell(
        QStringLiteral("sqlite3"),
        [program, filePath](const QString& statements, const QString& setup, const QString& rowsFile) {
            return shellMs(program, filePath, statements, setup, rowsFile);
        });
}

BareShell BareShell::psql(const ServerDatabase& server)
{
    // The server is captured by reference, so it must outlive this shell and its copies.
    return BareShell(QStringLiteral("psql"),
                     [&server](const QString& statements, const QString& setup, const QString& rowsFile) {
                         return server.psqlMs(statements, setup, rowsFile);
                     });
}

} // namespace kovra::bench
