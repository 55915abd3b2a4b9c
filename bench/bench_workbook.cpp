// Writes a workbook of 500 lines × 20 columns (an ID kept as text, four texts, fifteen numbers) with
// the workbook engine (open a template with the heading row, write the cells, save) and, as the
// reference, with libxlsxwriter writing the heading row and the same cells into a new file. After an
// unmeasured round for caches the two take turns, in alternating order; both files are read back
// with the engine and must hold the same cells. Prints the medians, the median of the rounds' ratios
// engine / libxlsxwriter with their spread, and the verdict; the goal is a ratio of at most 2.
// Usage: bench_workbook [rounds] (default 15).

#include "bench/BenchSupport.h"
#include "bench/SheetCells.h"
#include "bench/XlsxwriterCheck.h"
#include "spreadsheet/Sheet.h"
#include "spreadsheet/Workbook.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <exception>
#include <xlsxwriter.h>

using namespace kovra;

namespace {

constexpr int kLines = 500;
constexpr int kColumns = 20;
constexpr int kTextColumns = 5;
constexpr double kGoalRatio = 2;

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
        const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 15;
        QTemporaryDir dir;
        const QString templatePath = dir.filePath(QStringLiteral("template.xlsx"));
        writeTemplate(templatePath);
        const QString enginePath = dir.filePath(QStringLiteral("engine.xlsx"));
        const QString referencePath = dir.filePath(QStringLiteral("libxlsxwriter.xlsx"));

        writeWithEngine(templatePath, enginePath);
        writeWithLibxlsxwriter(referencePath);
        const bench::Comparison comparison = bench::Comparison::run(
            rounds, [&] { return bench::msOf([&] { writeWithEngine(templatePath, enginePath); }); },
            [&] { return bench::msOf([&] { writeWithLibxlsxwriter(referencePath); }); });
        bench::requireSameCells(bench::readCells(enginePath, kColumns),
                                bench::readCells(referencePath, kColumns), QStringLiteral("libxlsxwriter"));
        out << "cells: " << kLines << " lines x " << kColumns
            << " columns; engine (open template, write, save) " << QFile(enginePath).size()
            << " bytes, libxlsxwriter (new file) " << QFile(referencePath).size()
            << " bytes, the same cells\n";
        out << comparison.summary(QStringLiteral("libxlsxwriter"), QStringLiteral("engine")) << " (goal ≤ "
            << kGoalRatio << "): " << bench::verdict(comparison.ratio() <= kGoalRatio) << '\n';
    } catch (const std::exception& error) {
        QTextStream(stderr) << "bench_workbook: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
