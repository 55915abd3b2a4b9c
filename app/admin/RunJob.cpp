/*
 * Gives every subcommand that calls it the same job context and the same way of reporting a
 * refusal.
 */
#include "app/admin/Subcommands.h"
#include "libs/common/Clock.h"
#include "libs/common/Job.h"

#include <QTextStream>

namespace kovra::admin {

std::optional<common::JobOutcome> runJob(const Invocation& invocation, db::Connection& data, common::Job& job)
{
    // With no user given, no lock can count as the caller's own.
    common::JobContext context{data, std::nullopt, common::now()};
    context.backupFolder = common::workstationBackupFolder(invocation.folder);
    common::JobOutcome outcome = job.run(context);
    if (outcome.done())
        return outcome;
    // Outcome notes are printed here only on refusal; after success the caller prints them.
    invocation.err << outcome.refusal;
    for (const QString& note : outcome.notes)
        invocation.err << "（" << note << "）";
    invocation.err << "\n";
    return std::nullopt;
}

} // namespace kovra::admin
