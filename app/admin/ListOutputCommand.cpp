/*
 * Writes the workbook of a search from the command line. Arguments are fully parsed before the
 * database is opened; then the keys of staff, wards and procedures are resolved to names and added
 * to the conditions, and a job searches and writes the file. Errors in the arguments, unregistered
 * keys included, give kBadArguments, while a job that does not finish gives kFailure.
 */
#include "app/admin/ChosenNames.h"
#include "app/admin/CommandOptions.h"
#include "app/admin/Subcommands.h"
#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "libs/common/Clock.h"
#include "libs/search_ope/ListOutputJob.h"

#include <QFileInfo>
#include <QHash>
#include <QTextStream>
#include <optional>

namespace kovra::admin {

namespace {

using search_ope::ListOutputKind;
using search_ope::SearchConditions;

// The groups are required, optional, switches and operand, in the order of the fields of
// OptionNames. A new option has to go into the right one, since that decides whether the next
// argument is consumed as its value.
const OptionNames kOptions{{QStringLiteral("--kind")},
                           {QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--patient"),
                            QStringLiteral("--record-id"), QStringLiteral("--surgeon"),
                            QStringLiteral("--ward"), QStringLiteral("--procedure")},
                           {QStringLiteral("--in-hospital")},
                           QStringLiteral("ファイル")};

std::optional<ListOutputKind> kindNamed(const QString& name)
{
    const QHash<QString, ListOutputKind> kinds{
        {QStringLiteral("list"), ListOutputKind::List},
        {QStringLiteral("patients"), ListOutputKind::PatientData},
        {QStringLiteral("worksheet-patient"), ListOutputKind::PatientWorksheet},
        {QStringLiteral("worksheet-ward"), ListOutputKind::WardWorksheet}};
    // A find, not a value lookup: value would answer an unknown name with a default kind, and the
    // mistake would go unnoticed. The match is exact, so "List" is unknown.
    const auto kind = kinds.constFind(name);
    if (kind == kinds.constEnd())
        return std::nullopt;
    return *kind;
}

// The conditions the arguments give without the database; either end of the period may stay open.
std::optional<SearchConditions> readConditions(const QHash<QString, QString>& options, QString& error)
{
    // Surgeons, wards and procedures are left unset here because their names need the database;
    // listOutput fills them in later.
    SearchConditions conditions;
    // An option that was not given yields an empty text here and for the record ID.
    conditions.prefCd = options.value(QStringLiteral("--patient"));
    conditions.opeId = options.value(QStringLiteral("--record-id"));
    conditions.dischargeEmptyOnly = options.contains(QStringLiteral("--in-hospital"));
    // Each option is paired with a pointer to the field it fills, so both ends share the same
    // code. With --from alone, opeDateTo keeps its initial value.
    for (const auto& [name, date] : {std::pair{QStringLiteral("--from"), &conditions.opeDateFrom},
                                     std::pair{QStringLiteral("--to"), &conditions.opeDateTo}}) {
        if (!options.contains(name))
            continue;
        *date = dateOption(options, name, error);
        if (!date->isValid())
            return std::nullopt;
    }
    return conditions;
}

} // namespace

// list-output --kind list|patients|worksheet-patient|worksheet-ward FILE.xlsx [--from …] [--to …]
// [--patient ID] [--record-id ID] [--surgeon ID,…] [--ward CD,…] [--procedure CD,…] [--in-hospital]:
// the workbooks of the search screen's four output buttons, for every record the conditions find.
int listOutput(const Invocation& invocation)
{
    QString error;
    const std::optional<QHash<QString, QString>> options = readOptions(invocation.arguments, kOptions, error);
    // kind and conditions are filled step by step, each only when the step before succeeded. An
    // empty conditions therefore stands for a failure at any of the steps, and error already holds
    // the reason, so one check is enough. Past that check options and kind hold values too.
    std::optional<ListOutputKind> kind;
    std::optional<SearchConditions> conditions;
    if (options) {
        kind = kindNamed(options->value(QStringLiteral("--kind")));
        if (!kind)
            error = QStringLiteral(
                "--kind は list、patients、worksheet-patient、worksheet-ward のいずれかです。");
        else
            conditions = readConditions(*options, error);
    }
    if (!conditions) {
        invocation.err << error << "\n";
        return kBadArguments;
    }

    const std::unique_ptr<db::Connection> connection = openDataDatabase(invocation.folder);
    db::Connection& data = *connection;
    // The command line names staff and wards by their keys; the search finds them by their names.
    const std::optional<ChosenNames> chosen = chosenNames(data, *options, error);
    // This check can only come after the opening of the database, yet it still counts as an
    // argument error, so the usage is printed as well.
    if (!chosen) {
        invocation.err << error << "\n";
        return kBadArguments;
    }
    // The conditions take each group as one comma-separated text: two surgeons A and B become
    // "A,B", and a group without names becomes an empty text.
    conditions->doctors = chosen->surgeons.join(u',');
    conditions->wards = chosen->wards.join(u',');
    conditions->procedures = chosen->procedures.join(u',');

    // The key has to equal the operand name in kOptions, under which readOptions stored the path.
    // A relative path is resolved against the current directory.
    const QString target = QFileInfo(options->value(QStringLiteral("ファイル"))).absoluteFilePath();
    search_ope::ListOutputJob job(invocation.folder, {*kind, *conditions, target});
    common::JobContext context{data, std::nullopt, common::now()};
    const common::JobOutcome outcome = job.run(context);
    // Covers each outcome other than completion; the text in refusal is what the user sees as the
    // reason.
    if (!outcome.done()) {
        invocation.err << outcome.refusal << "\n";
        return kFailure;
    }
    // The completion message depends on the kind and comes from the search module; the path and
    // the count come from the outcome of the job.
    invocation.out << search_ope::listOutputTexts(*kind).completionMessage << " " << outcome.file << "（"
                   << outcome.count << " 件）\n";
    return kSuccess;
}

} // namespace kovra::admin
