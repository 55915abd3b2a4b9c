// The two big workbook outputs of the search screen, written by the workbook engine with the cells
// those outputs write, each against libxlsxwriter writing the same cells into a new file:
// - the list: one row of 60 columns per record under a heading row (texts, numbers, some empty);
//   the two writers take turns in alternating order, both files are read back and must hold the
//   same cells; goal: at most 2 times libxlsxwriter (the median of the rounds' ratios, their spread
//   beside it);
// - the patient data: a form sheet copied once per record, about 90 cells filled on each copy, each
//   copy handed over as soon as it is filled, then the form deleted; goal for 500 records: at most
//   10 s. Each size runs in a child process of its own that reports its wall time and its peak
//   memory (VmHWM); the same engine keeping every copy until the save is shown beside it, so that
//   the growth with the number of sheets can be compared.
// Then the same two outputs through the program's own writers, as `kovra-admin list-output` runs
// them on a data database filled by `kovra-admin demo`, each a child process with its wall time and
// peak memory: the list of that many records against libxlsxwriter writing the cells it wrote, read
// back from an unmeasured first run, into a new file, in alternating rounds; every list written must
// hold those cells, and so must libxlsxwriter's file; the patient data for each sheet count.
// Usage: bench_list_output [records] (default 10000) [rounds] (default 3) [sheet counts] (default
// 100,500,1000)

#include "bench/BenchSupport.h"
#include "bench/SheetCells.h"
#include "bench/XlsxwriterCheck.h"
#include "spreadsheet/Sheet.h"
#include "spreadsheet/Workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVariant>
#include <algorithm>
#include <array>
#include <exception>
#include <stdexcept>
#include <utility>
#include <xlsxwriter.h>

using namespace kovra;

namespace {

constexpr int kListColumns = 60;
constexpr double kListGoalRatio = 2;
constexpr double kPatientDataGoalSeconds = 10;
constexpr int kPatientDataGoalSheets = 500;
const QString kForm = QStringLiteral("Sheet1");

// ---- The list ---------------------------------------------------------------------------------

// What a column of the full record holds: most are codes and names drawn from short lists, some
// are numbers, some free texts unique to the record, and a few are usually empty.
enum class ListValue { Number, Code, Name, Unique, Empty };

ListValue listColumnKind(int column)
{
    if (column % 10 == 9)
        return ListValue::Empty;
    if (column % 4 == 0)
        return ListValue::Number;
    if (column % 7 == 3 || column < 3)
        return ListValue::Unique;
    return column % 2 == 1 ? ListValue::Code : ListValue::Name;
}

QString listText(int record, int column)
{
    switch (listColumnKind(column)) {
    case ListValue::Code:
        return QStringLiteral("%1").arg((record * 7 + column) % 23, 3, 10, QLatin1Char('0'));
    case ListValue::Name:
        return QStringLiteral("手術名 %1").arg((record * 3 + column) % 41);
    case ListValue::Unique:
        return QStringLiteral("%1-%2 経過観察").arg(record + 1, 8, 10, QLatin1Char('0')).arg(column);
    default:
        return {};
    }
}

double listNumber(int record, int column)
{
    return (record % 90) + column / 4.0;
}

QString listCaption(int column)
{
    return QStringLiteral("項目%1").arg(column + 1);
}

void writeListTemplate(const QString& path)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    lxw_format* heading = workbook_add_format(workbook);
    format_set_bold(heading);
    format_set_border(heading, LXW_BORDER_THIN);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
    for (int column = 0; column < kListColumns; ++column)
        bench::check(worksheet_write_string(sheet, 0, lxw_col_t(column),
                                            listCaption(column).toUtf8().constData(), heading));
    worksheet_set_column(sheet, 0, kListColumns - 1, 12, nullptr);
    worksheet_freeze_panes(sheet, 1, 0);
    bench::check(workbook_close(workbook));
}

void writeListWithEngine(const QString& templatePath, int records, const QString& path)
{
    spreadsheet::Workbook workbook(templatePath);
    spreadsheet::Sheet& sheet = workbook.sheet(0);
    for (int record = 0; record < records; ++record) {
        for (int column = 0; column < kListColumns; ++column) {
            const spreadsheet::CellRef cell(record + 2, column + 1);
            switch (listColumnKind(column)) {
            case ListValue::Empty:
                break;
            case ListValue::Number:
                sheet.setNumber(cell, listNumber(record, column));
                break;
            default:
                sheet.setText(cell, listText(record, column));
            }
        }
    }
    workbook.save(path);
}

void writeListWithLibxlsxwriter(int records, const QString& path)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
    for (int column = 0; column < kListColumns; ++column)
        bench::check(worksheet_write_string(sheet, 0, lxw_col_t(column),
                                            listCaption(column).toUtf8().constData(), nullptr));
    for (int record = 0; record < records; ++record) {
        for (int column = 0; column < kListColumns; ++column) {
            const auto row = lxw_row_t(record + 1);
            switch (listColumnKind(column)) {
            case ListValue::Empty:
                break;
            case ListValue::Number:
                bench::check(worksheet_write_number(sheet, row, lxw_col_t(column), listNumber(record, column),
                                                    nullptr));
                break;
            default:
                bench::check(worksheet_write_string(sheet, row, lxw_col_t(column),
                                                    listText(record, column).toUtf8().constData(), nullptr));
            }
        }
    }
    bench::check(workbook_close(workbook));
}

// ---- The patient data -------------------------------------------------------------------------

// The cells that the patient data writes on each copy of the form: the record's values, and the
// captions of the free items beside theirs.
const std::array<const char*, 79> kFormValueCells{
    "D1",  "G1",  "J1",  "L1",  "B3",  "B4",  "B5",  "D5",  "F5",  "B6",  "B8",  "D8",  "F8",  "B9",
    "B10", "B11", "B12", "B14", "B15", "B18", "B19", "B20", "D20", "B21", "B22", "B24", "B25", "B23",
    "B26", "B27", "B28", "B29", "B30", "B31", "B32", "B33", "B34", "I3",  "I4",  "K4",  "I5",  "I6",
    "I7",  "I8",  "I11", "I12", "I13", "I14", "I16", "I17", "I18", "I19", "I21", "I22", "I23", "I24",
    "I25", "I26", "I27", "I28", "I29", "A26", "A27", "A28", "A29", "A30", "A31", "A32", "A33", "A34",
    "H21", "H22", "H23", "H24", "H25", "H26", "H27", "H28", "H29"};

spreadsheet::CellRef formCell(int index)
{
    return spreadsheet::CellRef::fromA1(QString::fromLatin1(kFormValueCells[size_t(index)]));
}

bool formCellIsNumber(int index)
{
    return index == 7 || index == 21 || index == 22; // age, hours, minutes
}

// Numbers, IDs, the name, the dates and the cause text are the record's own; the rest are chosen
// from short code lists, and the free item captions are the same on every sheet.
QString formText(int record, int index)
{
    static const QList<int> ownValues{0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 37, 51};
    if (index >= 61)
        return QStringLiteral("任意項目%1").arg(index - 60);
    if (ownValues.contains(index))
        return QStringLiteral("%1-%2").arg(record + 1, 8, 10, QLatin1Char('0')).arg(index);
    return QStringLiteral("選択肢%1-%2").arg(index).arg(record % 7);
}

// A form as the record worksheet's: captions in columns A and H, bordered value cells, a few merged
// areas, column widths, a print area and fit-to-page settings.
void writeFormTemplate(const QString& path)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    lxw_format* caption = workbook_add_format(workbook);
    format_set_bold(caption);
    format_set_bg_color(caption, 0xDDEBF7);
    format_set_border(caption, LXW_BORDER_THIN);
    lxw_format* value = workbook_add_format(workbook);
    format_set_border(value, LXW_BORDER_THIN);
    lxw_worksheet* form = workbook_add_worksheet(workbook, kForm.toUtf8().constData());
    for (int row = 0; row < 36; ++row) {
        for (int column = 0; column < 12; ++column) {
            const bool isCaption = column == 0 || column == 2 || column == 4 || column == 7 || column == 9;
            if (isCaption)
                bench::check(worksheet_write_string(
                    form, lxw_row_t(row), lxw_col_t(column),
                    QStringLiteral("見出し%1-%2").arg(row + 1).arg(column + 1).toUtf8().constData(),
                    caption));
            else
                bench::check(worksheet_write_blank(form, lxw_row_t(row), lxw_col_t(column), value));
        }
    }
    worksheet_merge_range(form, 38, 0, 39, 5, "備考", value);
    worksheet_merge_range(form, 38, 7, 39, 11, "", value);
    worksheet_set_column(form, 0, 0, 14, nullptr);
    worksheet_set_column(form, 1, 1, 24, nullptr);
    worksheet_set_column(form, 7, 7, 14, nullptr);
    worksheet_set_column(form, 8, 8, 24, nullptr);
    worksheet_print_area(form, 0, 0, 39, 11);
    worksheet_fit_to_pages(form, 1, 1);
    worksheet_set_landscape(form);
    bench::check(workbook_close(workbook));
}

void fillForm(spreadsheet::Sheet& sheet, int record)
{
    for (int index = 0; index < int(kFormValueCells.size()); ++index) {
        const auto cell = formCell(index);
        if (formCellIsNumber(index))
            sheet.setNumber(cell, record % 80 + index);
        else
            sheet.setText(cell, formText(record, index));
    }
}

// One copy per record after the one added last, each handed over once filled (`streamed`) or all
// kept until the save; then the form goes.
void writePatientDataWithEngine(const QString& templatePath, int records, bool streamed, const QString& path)
{
    spreadsheet::Workbook workbook(templatePath);
    const int form = workbook.sheetIndex(kForm);
    int position = form;
    for (int record = 0; record < records; ++record) {
        fillForm(workbook.copySheet(form, ++position, QString::number(record + 1)), record);
        if (streamed)
            workbook.finishSheet(position);
    }
    workbook.deleteSheet(workbook.sheetIndex(kForm));
    workbook.save(path);
}

void writePatientDataWithLibxlsxwriter(int records, const QString& path)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    for (int record = 0; record < records; ++record) {
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, QByteArray::number(record + 1).constData());
        for (int index = 0; index < int(kFormValueCells.size()); ++index) {
            const auto cell = formCell(index);
            const auto row = lxw_row_t(cell.row() - 1);
            const auto column = lxw_col_t(cell.column() - 1);
            if (formCellIsNumber(index))
                bench::check(worksheet_write_number(sheet, row, column, record % 80 + index, nullptr));
            else
                bench::check(worksheet_write_string(sheet, row, column,
                                                    formText(record, index).toUtf8().constData(), nullptr));
        }
    }
    bench::check(workbook_close(workbook));
}

void writeCellsWithLibxlsxwriter(const bench::SheetCells& cells, const QString& path)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
    for (size_t row = 0; row < cells.rows.size(); ++row) {
        for (size_t column = 0; column < cells.rows[row].size(); ++column) {
            const QVariant& value = cells.rows[row][column];
            if (value.typeId() == QMetaType::Double)
                bench::check(worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column),
                                                    value.toDouble(), nullptr));
            else if (value.isValid())
                bench::check(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                                    value.toString().toUtf8().constData(), nullptr));
        }
    }
    bench::check(workbook_close(workbook));
}

// ---- Measuring --------------------------------------------------------------------------------

// What a patient data child reports of its own run.
struct PatientDataRun {
    double seconds = 0;
    double startMegabytes = 0; // the peak before the workbook was written
    double peakMegabytes = 0;
};

// The child side: writes one patient data workbook and prints "seconds start-peak peak".
int runPatientDataChild(const QStringList& arguments)
{
    const QString& mode = arguments.at(0);
    const int records = arguments.at(1).toInt();
    const QString& templatePath = arguments.at(2);
    const QString& path = arguments.at(3);
    const double startMegabytes = bench::ownVmHwmMegabytes();
    const double seconds = bench::secondsOf([&] {
        if (mode == QLatin1String("libxlsxwriter"))
            writePatientDataWithLibxlsxwriter(records, path);
        else
            writePatientDataWithEngine(templatePath, records, mode == QLatin1String("streamed"), path);
    });
    QTextStream(stdout) << seconds << ' ' << startMegabytes << ' ' << bench::ownVmHwmMegabytes() << '\n';
    return 0;
}

PatientDataRun runPatientData(const QString& mode, int records, const QString& templatePath,
                              const QString& path)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--patient-data"), mode, QString::number(records), templatePath, path});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw std::runtime_error("the patient data child failed: " + mode.toStdString());
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() != 3)
        throw std::runtime_error("the patient data child printed no result");
    return {words[0].toDouble(), words[1].toDouble(), words[2].toDouble()};
}

// Runs kovra-admin in its program folder; its wall time, and its own peak memory polled while it runs.
bench::ChildRun runAdmin(const QString& admin, const QStringList& arguments)
{
    return bench::runChild(admin, arguments, admin + QStringLiteral(".log"), bench::ChildPeak::PolledVmHwm);
}

// A program folder of `records` demo records: a copy of kovra-admin, which works on the folder that
// holds it, with the output templates.
QString demoFolder(const QTemporaryDir& dir, int records)
{
    const QString folder = dir.filePath(QStringLiteral("program_%1").arg(records));
    QDir(folder).mkpath(QStringLiteral("files"));
    const QString admin = folder + QStringLiteral("/kovra-admin");
    for (const auto& [from, to] :
         {std::pair{QStringLiteral(KOVRA_ADMIN), admin},
          std::pair{QStringLiteral(KOVRA_FILES) + QStringLiteral("/手術一覧出力.xlsx"),
                    folder + QStringLiteral("/files/手術一覧出力.xlsx")},
          std::pair{QStringLiteral(KOVRA_FILES) + QStringLiteral("/SSI.xlsx"),
                    folder + QStringLiteral("/files/SSI.xlsx")}})
        bench::copyFile(from, to);
    runAdmin(admin, {QStringLiteral("init")});
    runAdmin(admin, {QStringLiteral("demo"), QString::number(records)});
    return admin;
}

void benchThroughOutputs(QTextStream& out, const QTemporaryDir& dir, int records, int rounds,
                         const QList<int>& sheetCounts)
{
    out << "through kovra-admin list-output on demo records (child processes; database reading included)\n";
    const QString admin = demoFolder(dir, records);
    const QString listPath = dir.filePath(QStringLiteral("admin_list.xlsx"));
    const QString referencePath = dir.filePath(QStringLiteral("admin_list_libxlsxwriter.xlsx"));
    const QStringList listArguments{QStringLiteral("list-output"), QStringLiteral("--kind"),
                                    QStringLiteral("list"), listPath};
    runAdmin(admin, listArguments);
    const bench::SheetCells cells = bench::readCells(listPath, kListColumns);
    double peak = 0;
    const bench::Comparison comparison = bench::Comparison::run(
        rounds,
        [&] {
            const bench::ChildRun list = runAdmin(admin, listArguments);
            peak = std::max(peak, list.peakMegabytes);
            bench::requireSameCells(cells, bench::readCells(listPath, kListColumns),
                                    QStringLiteral("a later kovra-admin list-output"));
            return list.ms;
        },
        [&] {
            const double ms = bench::msOf([&] { writeCellsWithLibxlsxwriter(cells, referencePath); });
            bench::requireSameCells(cells, bench::readCells(referencePath, kListColumns),
                                    QStringLiteral("libxlsxwriter"));
            return ms;
        });
    out << "  list of " << cells.rows.size() - 1 << " records (peak " << peak
        << " MB) against libxlsxwriter writing its cells, the same cells:\n  "
        << comparison.summary(QStringLiteral("libxlsxwriter")) << " (goal ≤ " << kListGoalRatio
        << "): " << bench::verdict(comparison.ratio() <= kListGoalRatio) << '\n';
    out.flush();
    for (const int sheets : sheetCounts) {
        const QString sheetsAdmin = demoFolder(dir, sheets);
        const QString path = dir.filePath(QStringLiteral("admin_patients_%1.xlsx").arg(sheets));
        const bench::ChildRun run =
            runAdmin(sheetsAdmin, {QStringLiteral("list-output"), QStringLiteral("--kind"),
                                   QStringLiteral("patients"), path});
        const double seconds = run.ms / 1e3;
        out << "  patient data of " << sheets << " records: " << seconds << " s, peak " << run.peakMegabytes
            << " MB, " << QFile(path).size() << " bytes";
        if (sheets == kPatientDataGoalSheets)
            out << " (goal: at most " << kPatientDataGoalSeconds << " s, "
                << bench::verdict(seconds <= kPatientDataGoalSeconds) << ")";
        out << '\n';
        out.flush();
    }
}

void benchList(QTextStream& out, const QTemporaryDir& dir, int records, int rounds)
{
    const QString templatePath = dir.filePath(QStringLiteral("list_template.xlsx"));
    writeListTemplate(templatePath);
    const QString enginePath = dir.filePath(QStringLiteral("list_engine.xlsx"));
    const QString referencePath = dir.filePath(QStringLiteral("list_libxlsxwriter.xlsx"));
    const bench::Comparison comparison = bench::Comparison::run(
        rounds, [&] { return bench::msOf([&] { writeListWithEngine(templatePath, records, enginePath); }); },
        [&] { return bench::msOf([&] { writeListWithLibxlsxwriter(records, referencePath); }); });
    bench::requireSameCells(bench::readCells(enginePath, kListColumns),
                            bench::readCells(referencePath, kListColumns), QStringLiteral("libxlsxwriter"));
    out << "list: " << records << " records x " << kListColumns
        << " columns; engine (open template, write, save) " << QFile(enginePath).size()
        << " bytes, libxlsxwriter (new file) " << QFile(referencePath).size() << " bytes, the same cells\n  "
        << comparison.summary(QStringLiteral("libxlsxwriter"), QStringLiteral("engine")) << " (goal ≤ "
        << kListGoalRatio << "): " << bench::verdict(comparison.ratio() <= kListGoalRatio) << '\n';
    out.flush();
}

void benchPatientData(QTextStream& out, const QTemporaryDir& dir, const QList<int>& sheetCounts)
{
    const QString templatePath = dir.filePath(QStringLiteral("form_template.xlsx"));
    writeFormTemplate(templatePath);
    out << "patient data: one sheet per record, " << kFormValueCells.size()
        << " cells each; wall time and peak memory (VmHWM) of a child process per run\n";
    for (const int sheets : sheetCounts) {
        for (const QString& mode :
             {QStringLiteral("streamed"), QStringLiteral("held"), QStringLiteral("libxlsxwriter")}) {
            const QString path = dir.filePath(QStringLiteral("patient_data_%1.xlsx").arg(mode));
            const PatientDataRun run = runPatientData(mode, sheets, templatePath, path);
            out << "  " << sheets << " sheets, " << mode << ": " << run.seconds << " s, peak "
                << run.peakMegabytes << " MB (" << run.peakMegabytes - run.startMegabytes
                << " MB above the start), " << QFile(path).size() << " bytes";
            if (mode == QLatin1String("streamed") && sheets == kPatientDataGoalSheets)
                out << " (goal: at most " << kPatientDataGoalSeconds << " s, "
                    << bench::verdict(run.seconds <= kPatientDataGoalSeconds) << ")";
            out << '\n';
            out.flush();
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    try {
        if (arguments.value(0) == QLatin1String("--patient-data"))
            return runPatientDataChild(arguments.mid(1));
        const int records = arguments.size() > 0 ? std::max(1, arguments[0].toInt()) : 10000;
        const int rounds = arguments.size() > 1 ? std::max(1, arguments[1].toInt()) : 3;
        QList<int> sheetCounts{100, 500, 1000};
        if (arguments.size() > 2) {
            sheetCounts.clear();
            for (const QString& count : arguments[2].split(u','))
                sheetCounts << std::max(1, count.toInt());
        }
        QTextStream out(stdout);
        QTemporaryDir dir;
        benchList(out, dir, records, rounds);
        benchPatientData(out, dir, sheetCounts);
        benchThroughOutputs(out, dir, records, rounds, sheetCounts);
    } catch (const std::exception& error) {
        QTextStream(stderr) << "bench_list_output: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
