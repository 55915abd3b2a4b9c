#include "app/admin/CommandOptions.h"
#include "app/admin/Subcommands.h"
#include "db/Connection.h"
#include "db/Locks.h"
#include "db/Schema.h"
#include "libs/create_report/CheckRun.h"
#include "libs/create_report/ReportFile.h"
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
        error = QStringLiteral("手術日：開始年月＜終了年月を入力して下さい。");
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
// errors stop the output unless --force is given, as "強制出力" does on the screen.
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

    db::Connection data(dataDatabasePath(invocation.folder));
    db::schema::requireKind(data, db::schema::DatabaseKind::Data);
    if (create_report::facilityId(data, request->target).isEmpty()) {
        invocation.err << create_report::missingFacilityIdMessage(request->target) << "\n";
        return kFailure;
    }
    // Nobody works here as a user: every record lock refuses (see the statistics command).
    const QStringList holders = db::locks::otherUsersHolding(data, QStringLiteral(""));
    if (!holders.isEmpty()) {
        invocation.err << db::locks::inUseMessage(holders, QStringLiteral("報告データ出力")) << "\n";
        return kFailure;
    }

    const create_report::CheckRunResult run =
        create_report::sub_search(data, request->from, request->to, request->layout);
    if (run.records == 0) {
        invocation.err << "出力対象データが０件です。\n";
        return kFailure;
    }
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
    try {
        const int lines = create_report::writeReportFile(data, *request, target);
        invocation.out << create_report::targetName(request->target) << "情報を出力しました: " << target
                       << "（" << lines << " 行）\n";
    } catch (const create_report::ReportFileError& failure) {
        invocation.err << failure.message() << "\n出力できませんでした。\n";
        return kFailure;
    }
    return kSuccess;
}

} // namespace kovra::admin
