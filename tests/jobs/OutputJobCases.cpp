/*
 * Builds the table of cases for jobs that read surgery data and for the demo job. Apart from the
 * demo, a case first calls prepare, which makes sure there is a surgery record and writes the
 * template if the job needs one, and then constructs the job for that data. Output paths all point
 * into the fixture's output folder, where the tests look for files. The last value of an entry
 * says that a file is expected there; the report check and the demo leave it false.
 */
#include "JobCase.h"
#include "SmallTemplate.h"
#include "app/admin/DemoJob.h"
#include "db/Connection.h"
#include "libs/common/FormDate.h"
#include "libs/create_report/ReportCheckJob.h"
#include "libs/create_report/ReportFileJob.h"
#include "libs/input_ope/RecordWorksheetJob.h"
#include "libs/ope_sheet/OpeSheet.h"
#include "libs/output_analyze/StatisticsJob.h"
#include "libs/output_analyze/StatisticsWorkbook.h"
#include "libs/search_ope/ListOutputJob.h"

namespace kovra::test {

namespace {

// The worksheets list only operations of the last 30 days by the database's own clock, so the one
// record every output reads is operated on today, and the periods end today.
const QDate kOperated = QDate::currentDate();
// Relies on kOperated being defined above it, since constants of one source file are initialized
// in order. With 1 July as today the period starts on 1 June.
const QDate kPeriodStart = kOperated.addDays(-30);

// The record and the template a job reads. A case makes its job again on the same fixture once the
// lock is gone: the record is added once.
void prepare(const JobFixture& fixture, const QString& templateName)
{
    std::unique_ptr<db::Connection> data = fixture.program().data();
    // Only an empty table gets the record, while the template below is written again on each call.
    if (data->scalar(QStringLiteral("SELECT count(*) FROM T_OPE")).toInt() == 0)
        insertSurgery(*data, {.opeDate = kOperated});
    if (!templateName.isEmpty())
        spreadsheet::test::writeSmallTemplate(
            fixture.program().folder().file(QStringLiteral("files/") + templateName));
}

// Only forms the path. Creating the file is left to the job, so a refused or cancelled job can be
// checked by an empty folder.
QString output(const JobFixture& fixture, const QString& name)
{
    return fixture.outputFolder() + u'/' + name;
}

std::unique_ptr<common::Job> statistics(JobFixture& fixture)
{
    using namespace output_analyze;
    prepare(fixture, templateFileName(BenchmarkKind::Orven, CountingMode::ByIndex));
    // Only the period is set, as form text; the other conditions keep their defaults.
    StatisticsConditions conditions;
    conditions.fromText = common::formatFormDate(kPeriodStart);
    conditions.toText = common::formatFormDate(kOperated);
    return std::make_unique<StatisticsJob>(
        fixture.program().folder(),
        StatisticsRequest{conditions, output(fixture, QStringLiteral("toukei.xlsx"))});
}

create_report::ReportRequest reportRequest(const JobFixture& fixture)
{
    // The empty template name makes prepare skip the template and add only the record.
    prepare(fixture, {});
    return {create_report::ReportTarget::Janis, create_report::ReportLayout::V301, kPeriodStart, kOperated};
}

JobCase listOutput(const char* name, search_ope::ListOutputKind kind)
{
    // The lambda runs after this function has returned, so it captures kind by value; a reference
    // would dangle.
    return {QString::fromUtf8(name),
            {},
            false,
            [kind](JobFixture& fixture) -> std::unique_ptr<common::Job> {
                prepare(fixture, search_ope::listOutputTexts(kind).templateName);
                return std::make_unique<search_ope::ListOutputJob>(
                    fixture.program().folder(),
                    search_ope::ListOutputRequest{kind, {}, output(fixture, QStringLiteral("list.xlsx"))});
            },
            true};
}

std::unique_ptr<common::Job> recordWorksheet(JobFixture& fixture)
{
    prepare(fixture, ope_sheet::kTemplateFileName);
    input_ope::RecordWorksheetRequest request;
    request.values.opeNo = QStringLiteral("1");
    request.target = output(fixture, QStringLiteral("record.xlsx"));
    return std::make_unique<input_ope::RecordWorksheetJob>(fixture.program().folder(), request);
}

} // namespace

// The cancel test runs this whole table and expects exactly one progress report, so a job added
// here must report progress and stop when the callback returns false.
QList<JobCase> outputJobCases()
{
    using search_ope::ListOutputKind;
    return {
        {QStringLiteral("statistics"), QStringLiteral("統計解析"), false, statistics, true},
        {QStringLiteral("report check"), QStringLiteral("報告データ出力"), false,
         [](JobFixture& fixture) -> std::unique_ptr<common::Job> {
             // The check gets no output path, and its entry leaves writesOutput false.
             return std::make_unique<create_report::ReportCheckJob>(reportRequest(fixture));
         }},
        {QStringLiteral("report file"), QStringLiteral("報告データ出力"), false,
         [](JobFixture& fixture) -> std::unique_ptr<common::Job> {
             return std::make_unique<create_report::ReportFileJob>(
                 reportRequest(fixture), output(fixture, QStringLiteral("report.txt")));
         },
         true},
        listOutput("list", ListOutputKind::List),
        listOutput("patient data", ListOutputKind::PatientData),
        listOutput("patient worksheet", ListOutputKind::PatientWorksheet),
        listOutput("ward worksheet", ListOutputKind::WardWorksheet),
        {QStringLiteral("record worksheet"), {}, false, recordWorksheet, true},
        {QStringLiteral("demo"),
         {},
         false,
         [](JobFixture&) -> std::unique_ptr<common::Job> {
             // Generates three records and ignores the fixture, so nothing is prepared.
             return std::make_unique<admin::DemoJob>(demo::Options{.records = 3});
         }},
    };
}

} // namespace kovra::test
