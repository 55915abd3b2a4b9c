#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// What the benchmarks share: medians and goal verdicts, timing a piece of work, child processes timed
// with their CPU time and peak memory, and statements timed by the bare sqlite3 shell's own clock.
namespace kovra::bench {

// The middle value (the upper one of an even count): one slow round on a shared machine does not decide.
double median(std::vector<double> values);
// The value below which `percent` of the values lie (nearest rank); 0 for no values.
double percentile(std::vector<double> values, double percent);

// Ours against a reference doing the same work, timed round by round. The order alternates (ours first
// in even rounds) so that neither side always meets the machine warm, and each round gives a ratio:
// the median ratio is the verdict's number, the lowest and highest show how far a round can stray.
struct Comparison {
    std::vector<double> ours;      // ms per round
    std::vector<double> reference; // ms per round

    // Runs `rounds` rounds; each side does its work once a round and returns its time in ms.
    static Comparison run(int rounds, const std::function<double()>& ours,
                          const std::function<double()>& reference);

    std::vector<double> ratios() const;
    double ratio() const; // the median of the rounds' ratios
    // "ours 120 ms, sqlite3 100 ms (medians of 5 alternating rounds); ours/sqlite3 1.20 (rounds 1.10–1.35)";
    // where both sides are ours (a large run against a small one), `oursName` names the first.
    QString summary(const QString& referenceName, const QString& oursName = QStringLiteral("ours")) const;
};

// How a goal's outcome is printed: "met" or "MISSED".
const char* verdict(bool met);

// Milliseconds on the monotonic clock.
double nowMs();

// The wall time of `work`.
double msOf(const std::function<void()>& work);
double secondsOf(const std::function<void()>& work);

// Copies `from` over whatever is at `to`; throws std::runtime_error when it can't.
void copyFile(const QString& from, const QString& to);

// VmHWM, the peak resident set of a process's own memory since its exec, in MB; 0 once the process
// is gone (and where there is no /proc).
double vmHwmMegabytes(qint64 pid);
double ownVmHwmMegabytes();

// How runChild takes a child's peak memory; the two measure different things.
enum class ChildPeak {
    // The maximum resident set that wait4 reports, the child waited for without polling. A child
    // started by posix_spawn shares this process's memory until its exec, so this is never less than
    // what this process held at the spawn.
    MaxResidentSet,
    // VmHWM read from /proc every 2 ms while the child runs: the child's own memory since its exec.
    PolledVmHwm,
};

struct ChildRun {
    double ms = 0;            // from the spawn to the exit
    double cpuMs = 0;         // user and system time of the child
    double peakMegabytes = 0; // as the ChildPeak passed to runChild says
};

// Runs the program with its standard output and error in the file `log`. Throws std::runtime_error
// when it cannot start, or when it fails (with what it wrote to the log).
ChildRun runChild(const QString& program, const QStringList& arguments, const QString& log, ChildPeak peak);

// How a bare shell is timed by its own clock: the statement printing the time in ms, and its commands
// that send rows to a file and back to standard output.
struct ShellClock {
    QString clock;
    QString rowsTo; // followed by the file's name
    QString rowsBack;
};
// Runs `program` with `arguments` on `setup`, then `statements` with their rows to `rowsFile`, and
// returns the statements' time between the shell's two clock readings. Throws naming `name` when it fails.
double timedShell(const QString& name, const QString& program, const QStringList& arguments,
                  const ShellClock& shellClock, const QString& statements, const QString& setup,
                  const QString& rowsFile);

// Runs `statements` in the sqlite3 shell `program` on `database` between two readings of the shell's
// own clock (its start-up excluded), their rows written to `rowsFile`; `setup` runs before the first
// reading. Returns the milliseconds between the readings; throws std::runtime_error when the shell
// fails.
double shellMs(const QString& program, const QString& database, const QString& statements,
               const QString& setup = {}, const QString& rowsFile = QStringLiteral("/dev/null"));

} // namespace kovra::bench
