#include "app/admin/CommandOptions.h"
#include "app/admin/Subcommands.h"
#include "db/Connection.h"
#include "libs/common/Clock.h"
#include "libs/create_report/ReportCheckJob.h"
#include "libs/create_report/ReportConditions.h"
#include "libs/create_report/ReportFile.h"
#include "libs/create_report/ReportFileJob.h"
#include "textio/AtomicSave.h"
#include "textio/CommaSeparatedText.h"

#include <QFileInfo>
#include <QTextStream>

namespace kovra::admin {

namespace {

using create_report::ReportRequest;

const OptionNames kOptions{
    {QStringLiteral("--target"), QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--out")},
    {QStringLiteral("--layout"), QStringLiteral("--errors")},
    {QStringLiteral("--force")}};

// The request the arguments give without the database; the layout is V301 unless named.
std::optional<ReportRequest> readRequest(const QHash<QString, QString>& options, QString& error)
{
    ReportRequest request;
    const std::optional<create_report::ReportTarget> target =
        create_report::targetNamed(options.value(QStringLiteral("--target")));
    if (!target) {
        error = QStringLiteral("--target は JANIS か ORVEN です。");
        return std::nullopt;
    }
    request.target = *target;
    if (options.contains(QStringLiteral("--layout"))) {
        const std::optional<create_report::ReportLayout> layout =
            create_report::layoutNamed(options.value(QStringLiteral("--layout")));
        if (!layout) {
            error = QStringLiteral("--layout は V301（ロボット支援情報あり）か V300（なし）です。");
            return std::nullopt;
        }
        request.layout = *layout;
    }
    request.from = dateOption(options, QStringLiteral("--from"), error);
    if (!request.from.isValid())
        return std::nullopt;
    request.to = dateOption(options, QStringLiteral("--to"), error);
    if (!request.to.isValid())
        return std::nullopt;
    if (request.from > request.to) {
        error = create_report::reversedPeriodRefusal();
        return std::nullopt;
    }
    return request;
}

// The error list as the screen shows it: the record's columns, then each message indented.
void printErrors(QTextStream& out, const QStringList& headings, const create_report::CheckRunResult& run)
{
    out << headings.join(u'\t') << "\n";
    for (const create_report::ErrorListRow& row : run.errors) {
        out << row.columns.join(u'\t') << "\n";
        for (const QString& line : row.errorText.split(u'\n'))
            out << "    " << line << "\n";
    }
}

// The list for a team to sort and share: one row per record, its whole error text in one field.
void writeErrorCsv(const QString& path, const create_report::CheckRunResult& run)
{
    QList<QStringList> rows{{QStringLiteral("登録番号"), QStringLiteral("エラー内容")}};
    for (const create_report::ErrorListRow& row : run.errors)
        rows.append({QString::number(row.recordNumber), row.errorText});
    textio::saveAtomically(path, textio::commaSeparatedUtf8(rows));
}

} // namespace

// report --target JANIS|ORVEN [--layout V301|V300] --from … --to … --out file.txt [--force]
// [--errors list.csv]: the checks and the report file of the screen "報告データ出力". Records with
// errors stop the output unless --force is given, as "強制出力" does on the screen. Nobody works here
// as a user: every surgery record open anywhere refuses both jobs.
int report(const Invocation& invocation)
{
    QString error;
    const std::optional<QHash<QString, QString>> options = readOptions(invocation.arguments, kOptions, error);
    std::optional<ReportRequest> request;
    if (options)
        request = readRequest(*options, error);
    if (!request) {
        invocation.err << error << "\n";
        return kBadArguments;
    }

    const std::unique_ptr<db::Connection> connection = openDataDatabase(invocation.folder);
    db::Connection& data = *connection;
    common::JobContext context{data, std::nullopt, common::now()};
    create_report::ReportCheckJob check(*request);
    const common::JobOutcome checked = check.run(context);
    if (!checked.done()) {
        invocation.err << checked.refusal << "\n";
        return kFailure;
    }
    const create_report::CheckRunResult& run = check.checked();
    if (!run.errors.isEmpty()) {
        printErrors(invocation.out, create_report::errorListHeadings(data, request->layout), run);
        if (options->contains(QStringLiteral("--errors")))
            writeErrorCsv(QFileInfo(options->value(QStringLiteral("--errors"))).absoluteFilePath(), run);
        if (!options->contains(QStringLiteral("--force"))) {
            invocation.err << "エラーのある手術が " << run.errors.size() << " 件あります（全 " << run.records
                           << " 件）。訂正するか、--force で出力してください。\n";
            return kFailure;
        }
    }

    const QString target = QFileInfo(options->value(QStringLiteral("--out"))).absoluteFilePath();
    create_report::ReportFileJob file(*request, target);
    try {
        const common::JobOutcome written = file.run(context);
        if (!written.done()) {
            invocation.err << written.refusal << "\n";
            return kFailure;
        }
        invocation.out << create_report::targetName(request->target) << "情報を出力しました: " << written.file
                       << "（" << written.count << " 行）\n";
    } catch (const create_report::ReportFileError& failure) {
        invocation.err << failure.message() << "\n出力できませんでした。\n";
        return kFailure;
    }
    return kSuccess;
}

} // namespace kovra::admin
