#pragma once

#include <QStringList>
#include <memory>
#include <optional>

class QTextStream;

namespace kovra::db {
class Connection;
class ProgramFolder;
} // namespace kovra::db

namespace kovra::common {
class Job;
struct JobOutcome;
} // namespace kovra::common

namespace kovra::admin {

// Exit statuses of `kovra-admin`.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kBadArguments = 2;

// What a subcommand works with: the program folder, its own arguments (without its name) and the
// standard streams. A subcommand returns its exit status; a failure it throws becomes kFailure.
struct Invocation {
    const db::ProgramFolder& folder;
    QStringList arguments;
    QTextStream& in;
    QTextStream& out;
    QTextStream& err;
};

// The connection string of the data database that the workstation database of the folder names: a
// file or a server.
QString dataConnectionString(const db::ProgramFolder& folder);
// That data database, opened and checked to be one.
std::unique_ptr<db::Connection> openDataDatabase(const db::ProgramFolder& folder);

// Runs `job` on `data` as the command line runs every job: nobody works as a user, so every record lock
// refuses, and the time is the clock's. A refusal goes to standard error, its notes in brackets after
// it; nothing is returned then.
std::optional<common::JobOutcome> runJob(const Invocation& invocation, db::Connection& data,
                                         common::Job& job);

// One function per subcommand, each in its own file.
int init(const Invocation& invocation);
int setAdminPassword(const Invocation& invocation);
int demo(const Invocation& invocation);
int statistics(const Invocation& invocation);
int report(const Invocation& invocation);
int import(const Invocation& invocation);
int backup(const Invocation& invocation);
int restore(const Invocation& invocation);
int migrateV3(const Invocation& invocation);
int migrateAccess(const Invocation& invocation);
int loadBenchmark(const Invocation& invocation);
int listOutput(const Invocation& invocation);
int dataDatabase(const Invocation& invocation);
int migrateToServer(const Invocation& invocation);
int migrateToFile(const Invocation& invocation);

} // namespace kovra::admin
