/*
 * Runs bulk jobs through one fixed sequence: `run` checks the kind of database, the in-use locks
 * and the job's own refusal, then takes the safety copy, and only then calls `work`. A refusal
 * returns early, so no copy is made for a job that will not start. The default hooks refuse
 * nothing and ask for no copy.
 */
#include "libs/common/Job.h"

#include "base/Failure.h"
#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "db/DataLocation.h"
#include "db/DatabaseCopy.h"
#include "db/Locks.h"
#include "db/Schema.h"

#include <QFileInfo>

namespace kovra::common {

JobOutcome JobOutcome::refused(const QString& message, const QString& title)
{
    JobOutcome outcome;
    outcome.status = Status::Refused;
    outcome.refusalTitle = title;
    outcome.refusal = message;
    return outcome;
}

JobOutcome JobOutcome::cancelled()
{
    JobOutcome outcome;
    outcome.status = Status::Cancelled;
    return outcome;
}

JobOutcome Job::run(JobContext& context)
{
    db::schema::requireKind(context.data, db::schema::DatabaseKind::Data);
    if (const QString screen = inUseScreen(); !screen.isEmpty()) {
        // Asked only when the job names a screen; an empty name skips the lock check altogether.
        if (const std::optional<QString> message = inUseRefusal(context.data, context.actingUser, screen))
            return JobOutcome::refused(*message);
    }
    if (std::optional<JobOutcome> refused = refusal(context))
        return *refused;
    QString copy;
    // Without a folder `copy` stays empty, which tells `work` that no copy was taken.
    if (const std::optional<QString> folder = safetyCopyFolder(context))
        copy = db::takeSafetyCopy(context.data, *folder, context.now);
    JobOutcome outcome = work(context, copy);
    // A path that `work` reported itself is kept; otherwise the copy taken above is filled in,
    // even for a cancelled outcome.
    if (outcome.safetyCopy.isEmpty())
        outcome.safetyCopy = copy;
    return outcome;
}

std::optional<JobOutcome> Job::refusal(JobContext&)
{
    return std::nullopt;
}

std::optional<QString> Job::safetyCopyFolder(const JobContext&) const
{
    return std::nullopt;
}

QString dataFolder(const JobContext& context)
{
    // A server database has no local file whose folder could be used, so an unset backup folder
    // ends in an exception, not a guessed place.
    if (context.data.engine() == db::Engine::Postgres) {
        if (context.backupFolder.isEmpty())
            throw Failure(QStringLiteral("サーバーのデータベースの退避先フォルダが決まっていません。"));
        return context.backupFolder;
    }
    return QFileInfo(context.data.filePath()).absolutePath();
}

QString workstationBackupFolder(const db::ProgramFolder& folder)
{
    db::Connection workstation(folder.workstationDatabase());
    return db::data_location::backupFolder(workstation, folder);
}

std::optional<QString> inUseRefusal(db::Connection& data, const std::optional<QString>& actingUser,
                                    const QString& screenName)
{
    // The command line's ID is empty, not null: a null one would bind NULL, and "USER_CODE <> NULL"
    // holds for no row.
    const QStringList holders = db::locks::otherUsersHolding(data, actingUser.value_or(QStringLiteral("")));
    if (holders.isEmpty())
        return std::nullopt;
    return db::locks::inUseMessage(holders, screenName);
}

} // namespace kovra::common
