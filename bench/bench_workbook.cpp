// Writes a workbook of 500 lines × 20 columns (an ID kept as text, four texts, fifteen numbers) with
// the workbook engine (open a template, write the cells, save) and, as the reference, with
// libxlsxwriter writing the same cells into a new file. Prints the median time of each and the
// ratio engine / libxlsxwriter; the goal is a ratio of at most 2.
// Usage: bench_workbook [runs] (default 15; the two writers take turns).

#include "bench/BenchSupport.h"
#include "bench/XlsxwriterCheck.h"
#include "spreadsheet/Sheet.h"
#include "spreadsheet/Workbook.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <exception>
#include <vector>
#include <xlsxwriter.h>

using namespace kovra;

namespace {

constexpr int kLines = 500;
constexpr int kColumns = 20;
constexpr int kTextColumns = 5;

QString textAt(int line, int column)
{
    return column == 0 ? QStringLiteral("%1").arg(line + 1, 8, 10, QLatin1Char('0'))
                       : QStringLiteral("手術 %1-%2").arg(line % 37).arg(column);
}

double numberAt(int line, int column)
{
    return line * 0.37 + column / 3.0;
}

// A list template as the outputs use one: a heading row, number formats on the number columns.
void writeTemplate(const QString& path)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    lxw_format* heading = workbook_add_format(workbook);
    format_set_bold(heading);
    lxw_format* rate = workbook_add_format(workbook);
    format_set_num_format(rate, "0.00");
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
    for (int column = 0; column < kColumns; ++column)
        bench::check(worksheet_write_string(sheet, 0, lxw_col_t(column),
                                            QStringLiteral("列%1").arg(column + 1).toUtf8().constData(),
                                            heading));
    worksheet_set_column(sheet, kTextColumns, kColumns - 1, 10, rate);
    bench::check(workbook_close(workbook));
}

void writeWithEngine(const QString& templatePath, const QString& path)
{
    spreadsheet::Workbook workbook(templatePath);
    spreadsheet::Sheet& sheet = workbook.sheet(0);
    for (int line = 0; line < kLines; ++line) {
        for (int column = 0; column < kColumns; ++column) {
            const spreadsheet::CellRef cell(line + 2, column + 1);
            if (column < kTextColumns)
                sheet.setText(cell, textAt(line, column));
            else
                sheet.setNumber(cell, numberAt(line, column));
        }
    }
    workbook.save(path);
}

void writeWithLibxlsxwriter(const QString& path)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
    for (int column = 0; column < kColumns; ++column)
        bench::check(worksheet_write_string(sheet, 0, lxw_col_t(column),
                                            QStringLiteral("列%1").arg(column + 1).toUtf8().constData(),
                                            nullptr));
    for (int line = 0; line < kLines; ++line) {
        for (int column = 0; column < kColumns; ++column) {
            if (column < kTextColumns)
                bench::check(worksheet_write_string(sheet, lxw_row_t(line + 1), lxw_col_t(column),
                                                    textAt(line, column).toUtf8().constData(), nullptr));
            else
                bench::check(worksheet_write_number(sheet, lxw_row_t(line + 1), lxw_col_t(column),
                                                    numberAt(line, column), nullptr));
        }
    }
    bench::check(workbook_close(workbook));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    try {
        const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 15;
        QTemporaryDir dir;
        const QString templatePath = dir.filePath(QStringLiteral("template.xlsx"));
        writeTemplate(templatePath);
        const QString enginePath = dir.filePath(QStringLiteral("engine.xlsx"));
        const QString referencePath = dir.filePath(QStringLiteral("libxlsxwriter.xlsx"));

        std::vector<double> engine;
        std::vector<double> reference;
        // One unmeasured round for caches, then the writers take turns.
        writeWithEngine(templatePath, enginePath);
        writeWithLibxlsxwriter(referencePath);
        for (int run = 0; run < runs; ++run) {
            engine.push_back(bench::secondsOf([&] { writeWithEngine(templatePath, enginePath); }));
            reference.push_back(bench::secondsOf([&] { writeWithLibxlsxwriter(referencePath); }));
        }
        const double engineSeconds = bench::median(engine);
        const double referenceSeconds = bench::median(reference);
        out << "cells: " << kLines << " lines x " << kColumns << " columns, " << runs
            << " runs each, medians\n";
        out << "engine (open template, write, save): " << engineSeconds * 1000 << " ms, "
            << QFile(enginePath).size() << " bytes\n";
        out << "libxlsxwriter (new file): " << referenceSeconds * 1000 << " ms, "
            << QFile(referencePath).size() << " bytes\n";
        out << "ratio engine / libxlsxwriter: " << engineSeconds / referenceSeconds << " (goal: at most 2)\n";
    } catch (const std::exception& error) {
        QTextStream(stderr) << "bench_workbook: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
