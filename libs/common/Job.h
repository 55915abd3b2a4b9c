#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kovra::db {
class Connection;
class ProgramFolder;
} // namespace kovra::db

namespace kovra::common {

// Progress of a long job in the job's own unit (rows, bytes, records); false asks it to stop, and a
// job that stops leaves nothing changed and no file written.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// What every job runs with. The acting user is the staff member logged in on the screen that started
// the job, or none for the command line, where nobody works as a user and every record lock refuses.
struct JobContext {
    db::Connection& data;
    std::optional<QString> actingUser;
    QDateTime now;
    Progress progress = [](qint64, qint64) {
        return true;
    };
    // The workstation's backup folder: where a job keeps its safety copy of a data database on a
    // server, which has no folder of its own.
    QString backupFolder = {};
};

// What a job reports back for its screen or subcommand to present.
struct JobOutcome {
    enum class Status { Done, Refused, Cancelled };
    Status status = Status::Done;
    QString refusalTitle; // Refused: the title of the error box ("エラー" unless the job says otherwise)
    QString refusal;      // Refused: why nothing was done
    qint64 count = 0;     // what the job counts: rows stored, records written, operations counted
    QString file;         // the file written, if any
    QString safetyCopy;   // the copy of the data database taken before it was changed, if any
    QStringList notes;    // said after the result
    QStringList warnings; // said as warnings after the result

    static JobOutcome refused(const QString& message, const QString& title = QStringLiteral("エラー"));
    static JobOutcome cancelled();
    bool done() const { return status == Status::Done; }
};

// A bulk operation: statistics, report, list outputs, imports, migrations, backup, restore,
// benchmark load, demo data. Each job states its preconditions by overriding the hooks below, and
// run() checks them in one place and in one order before any work: the data database's kind, the
// in-use refusal, the job's own checks (period, files), and the safety copy of a job that replaces
// data. No transaction spans a check and the work that follows it.
class Job {
public:
    virtual ~Job() = default;

    JobOutcome run(JobContext& context);

protected:
    // The screen named in the in-use refusal ("…は現在使用できません"); empty for a job that runs while
    // others have surgery records open.
    virtual QString inUseScreen() const { return {}; }
    // The job's own refusal before anything is touched (a reversed period, a missing file).
    virtual std::optional<JobOutcome> refusal(JobContext& context);
    // Where the copy of the data database goes before the job replaces data; none for a job that
    // only reads or writes files of its own.
    virtual std::optional<QString> safetyCopyFolder(const JobContext& context) const;
    // The work itself. `safetyCopy` is the copy just taken, or empty.
    virtual JobOutcome work(JobContext& context, const QString& safetyCopy) = 0;
};

// Where a job that has no folder of its own leaves its safety copy: the data file's folder, or the
// workstation's backup folder for a server.
QString dataFolder(const JobContext& context);

// The backup folder of the workstation database in `folder`.
QString workstationBackupFolder(const db::ProgramFolder& folder);

// The in-use refusal of `screenName` for `actingUser` (none: every record lock refuses): the message
// naming the holders of record locks, or nothing when no other user holds one.
std::optional<QString> inUseRefusal(db::Connection& data, const std::optional<QString>& actingUser,
                                    const QString& screenName);

} // namespace kovra::common
