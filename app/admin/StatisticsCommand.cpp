/*
 * Turns command line options into one run of the statistics job. Arguments are checked in two
 * stages: first those that can be judged from the text alone, then, once the data database is
 * open, the staff, wards and procedures that need a lookup in it. Both stages report through one
 * shared error text and end in kBadArguments, while a refusal by the job ends in kFailure. The job
 * gets its conditions when it is built, so the filters have to be filled in before that.
 */
#include "app/admin/ChosenNames.h"
#include "app/admin/CommandOptions.h"
#include "app/admin/Subcommands.h"
#include "db/Connection.h"
#include "libs/common/Clock.h"
#include "libs/output_analyze/StatisticsJob.h"

#include <QFileInfo>
#include <QHash>
#include <QTextStream>
#include <optional>

namespace kovra::admin {

namespace {

using output_analyze::BenchmarkKind;
using output_analyze::CountingMode;

const OptionNames kOptions{
    {QStringLiteral("--benchmark"), QStringLiteral("--mode"), QStringLiteral("--from"),
     QStringLiteral("--to"), QStringLiteral("--out")},
    {QStringLiteral("--surgeon"), QStringLiteral("--ward"), QStringLiteral("--procedure")},
    {}};

// The match is exact and case-sensitive: "index" gives ByIndex, while "Index" gives nothing and is
// reported as a bad argument.
std::optional<CountingMode> modeNamed(const QString& name)
{
    if (name == QLatin1String("index"))
        return CountingMode::ByIndex;
    if (name == QLatin1String("surgeon"))
        return CountingMode::BySurgeon;
    return std::nullopt;
}

// The conditions the arguments give without the database: benchmark, mode and period (the job reads
// its dates from the texts).
std::optional<output_analyze::StatisticsConditions> readRun(const QHash<QString, QString>& options,
                                                            QString& error)
{
    const std::optional<BenchmarkKind> kind =
        output_analyze::benchmarkNamed(options.value(QStringLiteral("--benchmark")));
    if (!kind) {
        error = QStringLiteral("--benchmark は ORVEN、NHSN、JANIS のいずれかです。");
        return std::nullopt;
    }
    const std::optional<CountingMode> mode = modeNamed(options.value(QStringLiteral("--mode")));
    if (!mode) {
        error = QStringLiteral("--mode は index（ｲﾝﾃﾞｯｸｽ別）か surgeon（ｲﾝﾃﾞｯｸｽ別+医師別）です。");
        return std::nullopt;
    }
    output_analyze::StatisticsConditions run;
    run.kind = *kind;
    run.mode = *mode;
    run.fromText = options.value(QStringLiteral("--from"));
    run.toText = options.value(QStringLiteral("--to"));
    // The dates are parsed here only to reject a bad one early, with dateOption's message in
    // error; the parsed values are dropped and the job receives the texts.
    for (const QString& name : {QStringLiteral("--from"), QStringLiteral("--to")}) {
        if (!dateOption(options, name, error).isValid())
            return std::nullopt;
    }
    return run;
}

} // namespace

// statistics --benchmark … --mode … --from … --to … [--surgeon …] [--ward …] [--procedure …] --out …:
// the statistics job of the screen "統計解析"; nobody works here as a user, so every surgery record
// open anywhere refuses it.
int statistics(const Invocation& invocation)
{
    QString error;
    const std::optional<QHash<QString, QString>> options = readOptions(invocation.arguments, kOptions, error);
    std::optional<output_analyze::StatisticsConditions> run;
    // When readOptions fails, run stays empty and error still holds its message, so the one check
    // below serves both failures.
    if (options)
        run = readRun(*options, error);
    if (!run) {
        invocation.err << error << "\n";
        return kBadArguments;
    }

    const std::unique_ptr<db::Connection> connection = openDataDatabase(invocation.folder);
    db::Connection& data = *connection;
    // The command line names staff and wards by their keys; a run filters by their names.
    const std::optional<ChosenNames> chosen = chosenNames(data, *options, error);
    if (!chosen) {
        invocation.err << error << "\n";
        return kBadArguments;
    }
    // These complete the conditions that readRun left without filters.
    run->surgeons = chosen->surgeons;
    run->wards = chosen->wards;
    run->procedures = chosen->procedures;

    const QString target = QFileInfo(options->value(QStringLiteral("--out"))).absoluteFilePath();
    output_analyze::StatisticsJob job(invocation.folder, {*run, target});
    // Every lock refuses because no user is named in the context.
    common::JobContext context{data, std::nullopt, common::now()};
    const common::JobOutcome outcome = job.run(context);
    if (!outcome.done()) {
        invocation.err << outcome.refusal << "\n";
        return kFailure;
    }
    // The counts come from the job object, not from the outcome, and are read only after a run
    // that was not refused.
    invocation.out << "統計出力が完了しました: " << outcome.file << "（手術 " << job.counted().operations
                   << " 件、" << job.counted().lines << " 行）\n";
    // Warnings go to standard error and leave the exit status at kSuccess.
    for (const QString& warning : outcome.warnings)
        invocation.err << warning << "\n";
    return kSuccess;
}

} // namespace kovra::admin
