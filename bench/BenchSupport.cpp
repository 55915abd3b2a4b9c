/*
 * Measures work in milliseconds and reduces the rounds to medians, percentiles and ratios.
 * Comparison::run collects paired times, from which ratios, ratio and summary derive their figures
 * on each call. runChild times a whole process from outside, while timedShell feeds a shell one
 * script and subtracts the two clock readings it prints, so process start-up stays out of the
 * result. Apart from the readings of /proc, which give 0 when nothing is found, failures of files
 * and child processes surface as std::runtime_error.
 */
#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

namespace kovra::bench {

namespace {

double vmHwmMegabytesIn(const QString& statusFile)
{
    QFile status(statusFile);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The kernel writes this line as "VmHWM:   20480 kB": with the six-character label cut
        // off, the number before the space is 20480, which gives 20 MB.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    // Reached for a child that has exited but is not yet waited for: its status file still exists,
    // without a VmHWM line.
    return 0;
}

} // namespace

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // Needs at least one value. Four values give index 2, the third smallest.
    return values[values.size() / 2];
}

double percentile(std::vector<double> values, double percent)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // For 50 percent of five values the rank is ceil(2.5) = 3, so index 2 is returned. The clamp
    // lifts the rank 0 of 0 percent to 1, which keeps the index from wrapping below zero.
    const auto rank = std::size_t(std::ceil(percent / 100.0 * double(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

Comparison Comparison::run(int rounds, const std::function<double()>& ours,
                           const std::function<double()>& reference)
{
    Comparison comparison;
    // Whatever the order, a round adds one time to each vector, so equal indexes belong to the
    // same round; ratios() relies on that.
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            comparison.ours.push_back(ours());
            comparison.reference.push_back(reference());
        } else {
            comparison.reference.push_back(reference());
            comparison.ours.push_back(ours());
        }
    }
    return comparison;
}

std::vector<double> Comparison::ratios() const
{
    std::vector<double> ratios;
    for (size_t round = 0; round < ours.size(); ++round)
        ratios.push_back(ours[round] / reference[round]);
    return ratios;
}

double Comparison::ratio() const
{
    // The median of the ratios, not the ratio of the medians. Ours 10, 20, 30 against 10, 10, 30
    // gives the ratios 1, 2, 1 and so 1, where the medians 20 and 10 would give 2.
    return median(ratios());
}

QString Comparison::summary(const QString& referenceName, const QString& oursName) const
{
    const std::vector<double> each = ratios();
    // Both iterators are dereferenced below, so a summary needs at least one round.
    const auto [lowest, highest] = std::minmax_element(each.begin(), each.end());
    // Each arg() fills the lowest-numbered marker left, wherever it occurs. That is why oursName,
    // passed last, is %8 although it stands first in the text.
    return QStringLiteral("%8 %1 ms, %2 %3 ms (medians of %4 alternating rounds); %8/%2 %5 (rounds %6–%7)")
        .arg(median(ours), 0, 'f', 1)
        .arg(referenceName)
        .arg(median(reference), 0, 'f', 1)
        .arg(ours.size())
        .arg(ratio(), 0, 'f', 2)
        .arg(*lowest, 0, 'f', 2)
        .arg(*highest, 0, 'f', 2)
        .arg(oursName);
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

double nowMs()
{
    timespec at{};
    clock_gettime(CLOCK_MONOTONIC, &at);
    return double(at.tv_sec) * 1e3 + double(at.tv_nsec) / 1e6;
}

double msOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

double secondsOf(const std::function<void()>& work)
{
    return msOf(work) / 1e3;
}

void copyFile(const QString& from, const QString& to)
{
    // QFile::copy refuses to overwrite, so the target goes first. The result of the removal can be
    // ignored: a missing file is fine, and one that stays makes the copy fail.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error(QStringLiteral("cannot copy %1 to %2").arg(from, to).toStdString());
}

double vmHwmMegabytes(qint64 pid)
{
    return vmHwmMegabytesIn(QStringLiteral("/proc/%1/status").arg(pid));
}

double ownVmHwmMegabytes()
{
    return vmHwmMegabytesIn(QStringLiteral("/proc/self/status"));
}

// posix_spawn and wait4 rather than QProcess: wait4 gives the child's CPU time and maximum resident set.
ChildRun runChild(const QString& program, const QStringList& arguments, const QString& log, ChildPeak peak)
{
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    // argv only points into the bytes that words owns, so words must live until posix_spawn has
    // returned.
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray logName = QFile::encodeName(log);
    posix_spawn_file_actions_addopen(&actions, 1, logName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the opening of descriptor 1. As a duplicate of it, descriptor 2 shares its file
    // offset, so output and errors follow one another in the log instead of overwriting each
    // other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const double start = nowMs();
    pid_t pid = 0;
    // posix_spawn does not search the PATH, so the program must be given as a path. It returns the
    // error number itself, 0 meaning success.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program.toStdString());
    ChildRun run;
    int status = 0;
    rusage usage{};
    if (peak == ChildPeak::PolledVmHwm) {
        const timespec pause{0, 2'000'000};
        for (;;) {
            // With WNOHANG, 0 means the child is still running; anything but 0 or its pid means it
            // can't be waited for.
            const pid_t waited = wait4(pid, &status, WNOHANG, &usage);
            if (waited == pid)
                break;
            if (waited != 0)
                throw std::runtime_error("lost " + program.toStdString());
            // The maximum keeps the last good reading when a later one is 0 because the child is
            // just ending. A child that ends before the first poll leaves the peak at 0.
            run.peakMegabytes = std::max(run.peakMegabytes, vmHwmMegabytes(pid));
            nanosleep(&pause, nullptr);
        }
    } else {
        if (wait4(pid, &status, 0, &usage) != pid)
            throw std::runtime_error("lost " + program.toStdString());
        // Linux reports ru_maxrss in kilobytes.
        run.peakMegabytes = double(usage.ru_maxrss) / 1024.0;
    }
    run.ms = nowMs() - start;
    // Seconds and microseconds are summed apart: 1 s 250,000 µs of user time and 50,000 µs of
    // system time give 1000 + 300 = 1300 ms.
    run.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        QFile output(log);
        output.open(QIODevice::ReadOnly);
        throw std::runtime_error(QStringLiteral("%1 %2 failed: %3")
                                     .arg(program, arguments.join(u' '), QString::fromUtf8(output.readAll()))
                                     .toStdString());
    }
    return run;
}

double timedShell(const QString& name, const QString& program, const QStringList& arguments,
                  const ShellClock& shellClock, const QString& statements, const QString& setup,
                  const QString& rowsFile)
{
    QProcess shell;
    shell.start(program, arguments);
    // The rows are sent to the file only after the first reading and back before the second, so
    // standard output holds just the two clock lines. The setup must therefore print nothing, and
    // both it and the statements must end their last line, since shell commands follow them.
    shell.write((setup + shellClock.clock + shellClock.rowsTo + rowsFile + u'\n' + statements +
                 shellClock.rowsBack + shellClock.clock)
                    .toUtf8());
    // The end of its input is what makes the shell exit; without it the wait below, which has no
    // time limit, would not return.
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    const QStringList clocks =
        QString::fromUtf8(shell.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0 || clocks.size() != 2)
        throw std::runtime_error(name.toStdString() +
                                 " failed: " + shell.readAllStandardError().toStdString());
    return clocks[1].toDouble() - clocks[0].toDouble();
}

double shellMs(const QString& program, const QString& database, const QString& statements,
               const QString& setup, const QString& rowsFile)
{
    // A day has 86,400,000 ms, so the Julian day becomes whole milliseconds. -bail makes a failing
    // statement end the shell with an error instead of running on to the second reading.
    return timedShell(QStringLiteral("sqlite3"), program, {QStringLiteral("-bail"), database},
                      {QStringLiteral("SELECT printf('%.0f', julianday('now') * 86400000.0);\n"),
                       QStringLiteral(".output "), QStringLiteral(".output\n")},
                      statements, setup, rowsFile);
}

} // namespace kovra::bench
