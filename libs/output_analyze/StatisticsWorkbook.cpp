#include "libs/output_analyze/StatisticsWorkbook.h"

#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/IndexLoads.h"
#include "db/Sql.h"
#include "libs/output_analyze/LineMeasures.h"
#include "spreadsheet/Sheet.h"
#include "spreadsheet/Workbook.h"

#include <QSqlQuery>
#include <algorithm>
#include <utility>

namespace kovra::output_analyze {

namespace {

const spreadsheet::Rgb kSummaryShade{248, 248, 248};
constexpr int kFirstBodyRow = 4;
constexpr double kBodyRowHeight = 24.73;
// Borders of A to M on every layout, also where the table is wider.
constexpr int kGridLastColumn = 13;
// Right of each layout: SIR lower and upper 95 % limit, p-value of SIR = 1, and the "E<1" note.
const QStringList kIntervalColumns{QStringLiteral("SIR_LOWER"), QStringLiteral("SIR_UPPER"),
                                   QStringLiteral("SIR_P"), QStringLiteral("SIR_NOTE")};

// The columns of T_OPE_ANALYZE_WK2 from column A, as the layout of a benchmark and mode has them.
QStringList layoutColumns(BenchmarkKind kind, CountingMode mode)
{
    QStringList columns;
    if (mode == CountingMode::BySurgeon)
        columns << QStringLiteral("USER_NAME");
    columns << QStringLiteral("OPE_CD");
    if (kind == BenchmarkKind::Janis)
        columns << QStringLiteral("ITEMS");
    columns << QStringLiteral("INDEX") << QStringLiteral("SHOREI") << QStringLiteral("KANSEN")
            << QStringLiteral("SIR");
    const int lowest = kind == BenchmarkKind::Orven ? -1 : 0;
    for (int value = lowest; value <= 3; ++value) {
        const QString suffix = QString::number(value);
        columns << QStringLiteral("INDEX") + suffix << QStringLiteral("SHOREI") + suffix
                << QStringLiteral("KANSEN") + suffix;
    }
    return columns;
}

// The bordered groups: s, n and r of the whole line, then each risk-index value's triple (1-based
// columns, first to last).
QList<std::pair<int, int>> columnGroups(const QStringList& columns)
{
    QList<std::pair<int, int>> groups;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).startsWith(QStringLiteral("INDEX")))
            groups << std::pair(i + 1, i + 3);
    }
    return groups;
}

QString quotedList(const QStringList& columns)
{
    QStringList quoted;
    for (const QString& column : columns)
        quoted << db::sql::quoted(column);
    return quoted.join(QStringLiteral(", "));
}

QSqlQuery readLines(db::Connection& data, const StatisticsConditions& conditions, const QStringList& columns)
{
    QStringList keys{QStringLiteral("SORT1"), QStringLiteral("SORT2"), QStringLiteral("OPE_CD")};
    // Surgeons of the same name, or without one in the staff master, keep their lines together and
    // in the same order on both engines.
    if (conditions.mode == CountingMode::BySurgeon) {
        keys.insert(1, QStringLiteral("OPE_DOCTOR"));
        keys.insert(1, QStringLiteral("USER_NAME"));
    }
    if (conditions.kind == BenchmarkKind::Janis)
        keys << QStringLiteral("ITEMS_CD");
    // A line without a breakdown code comes before its breakdowns on both engines.
    const QString order = keys.join(db::dialect::nullsFirst(data.engine()) + QStringLiteral(", ")) +
                          db::dialect::nullsFirst(data.engine());
    return data.exec(QStringLiteral("SELECT %1 FROM T_OPE_ANALYZE_WK2 WHERE INDEX_KIND = ? ORDER BY %2")
                         .arg(quotedList(columns), order),
                     {db::indexKind(conditions.kind)});
}

// Counts, rates and the SIR as numbers, unrounded; texts (codes, names, " 算定不能") as text; blanks
// left empty.
void writeValue(spreadsheet::Sheet& sheet, const spreadsheet::CellRef& cell, const QVariant& value)
{
    if (value.isNull())
        return;
    const QMetaType::Type type = static_cast<QMetaType::Type>(value.typeId());
    if (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int)
        sheet.setNumber(cell, value.toDouble());
    else if (!value.toString().isEmpty())
        sheet.setText(cell, value.toString());
}

// Whose figures the rates compare against, as the last load of the kind recorded them; the program
// ships none of its own.
QString benchmarkSource(db::Connection& data, BenchmarkKind kind)
{
    const std::optional<db::index_loads::IndexLoad> load = db::index_loads::latest(data, db::indexKind(kind));
    if (!load) {
        const bool anyRow = data.scalar(QStringLiteral("SELECT 1 FROM M_INDEX WHERE INDEX_KIND = ? LIMIT 1"),
                                        {db::indexKind(kind)})
                                .isValid();
        const QString name = benchmarkName(kind);
        return anyRow ? QStringLiteral("指標（%1）：出典の記録なし（取込によらず登録された指標値です）")
                            .arg(name)
                      : QStringLiteral("指標（%1）：指標マスタにデータがありません").arg(name);
    }
    QString text = QStringLiteral("指標（%1）：%2").arg(benchmarkName(kind), load->source);
    if (!load->version.isEmpty())
        text += QStringLiteral("　版：") + load->version;
    return text + QStringLiteral("　取込日：") + load->loadedAt.toString(QStringLiteral("yyyy/MM/dd"));
}

// The narrowing conditions of the run, one line each, so that a run for one surgeon, ward or
// procedure is never taken for the hospital's whole table.
QStringList narrowingLines(const StatisticsConditions& conditions)
{
    const auto line = [](const QString& caption, const QStringList& chosen) {
        return QStringLiteral("絞込み条件　%1：%2")
            .arg(caption, chosen.isEmpty() ? QStringLiteral("指定なし") : chosen.join(u','));
    };
    return {line(QStringLiteral("執刀医"), conditions.surgeons),
            line(QStringLiteral("病棟"), conditions.wards),
            line(QStringLiteral("手術手技"), conditions.procedures)};
}

void drawBorders(spreadsheet::Sheet& sheet, int lastRow, const QList<std::pair<int, int>>& groups)
{
    using spreadsheet::Edge;
    using spreadsheet::LineStyle;
    using spreadsheet::Range;
    const auto range = [lastRow](int first, int last) {
        return Range({kFirstBodyRow, first}, {lastRow, last});
    };
    const Range grid = range(1, kGridLastColumn);
    sheet.setBorder(grid, spreadsheet::kDiagonals, LineStyle::None);
    sheet.setBorder(grid, spreadsheet::kOutline | Edge::InsideVertical | Edge::InsideHorizontal,
                    LineStyle::Continuous);
    for (const auto& [first, last] : groups) {
        const Range group = range(first, last);
        sheet.setBorder(group, spreadsheet::kDiagonals, LineStyle::None);
        sheet.setBorder(group, spreadsheet::kOutline | Edge::InsideHorizontal, LineStyle::Continuous);
        sheet.setBorder(group, Edge::InsideVertical, LineStyle::Dotted);
    }
    sheet.setRowHeight(kFirstBodyRow, lastRow, kBodyRowHeight);
}

} // namespace

QString templateFileName(BenchmarkKind kind, CountingMode mode)
{
    return QStringLiteral("toukei_%1%2.xlsx")
        .arg(benchmarkName(kind), mode == CountingMode::BySurgeon ? QStringLiteral("_d") : QString());
}

QString defaultFileName(BenchmarkKind kind, const QDateTime& runTime)
{
    return QStringLiteral("toukei_%1_%2.xlsx")
        .arg(benchmarkName(kind), runTime.toString(QStringLiteral("yyyyMMddHHmm")));
}

void writeStatisticsWorkbook(db::Connection& data, const StatisticsConditions& conditions,
                             const QString& templatePath, const QString& target, const QDateTime& runTime)
{
    const QStringList columns = layoutColumns(conditions.kind, conditions.mode);
    const int lastColumn = int(columns.size());
    const int writtenColumns = lastColumn + int(kIntervalColumns.size());

    spreadsheet::Workbook workbook(templatePath);
    workbook.renameSheet(0, runTime.toString(QStringLiteral("yyyyMMdd")));
    spreadsheet::Sheet& sheet = workbook.sheet(0);
    sheet.setText({1, lastColumn}, QStringLiteral("対象日：") + conditions.fromText + QStringLiteral("～") +
                                       conditions.toText);

    QSqlQuery lines = readLines(data, conditions, columns + kIntervalColumns);
    const int sirColumn = int(columns.indexOf(QStringLiteral("SIR"))) + 1;
    const bool bySurgeon = conditions.mode == CountingMode::BySurgeon;
    for (int row = kFirstBodyRow; lines.next(); ++row) {
        for (int column = 1; column <= writtenColumns; ++column) {
            const QVariant value = lines.value(column - 1);
            const bool noSir = column == sirColumn && value.isNull();
            writeValue(sheet, {row, column}, noSir ? QVariant(LineMeasures::kNotComputable) : value);
        }
        if (bySurgeon && lines.value(1).toString() == QStringLiteral("計")) {
            sheet.setText({row, 1}, QString());
            sheet.setSolidFill(spreadsheet::Range({row, 2}, {row, writtenColumns}), kSummaryShade);
        }
        if (lines.value(0).toString() == QStringLiteral("総合"))
            sheet.setSolidFill(spreadsheet::Range({row, 1}, {row, writtenColumns}), kSummaryShade);
    }

    const int lastRow = sheet.lastUsedRow(1);
    if (lastRow >= kFirstBodyRow) {
        QList<std::pair<int, int>> groups = columnGroups(columns);
        groups << std::pair(lastColumn + 1, writtenColumns);
        drawBorders(sheet, lastRow, groups);
    }
    // The source and the narrowing conditions stand under the table, as a table's footnotes do: the
    // rows above the body are the headings.
    int footnoteRow = std::max(lastRow, kFirstBodyRow - 1) + 2;
    for (const QString& footnote :
         QStringList{benchmarkSource(data, conditions.kind)} + narrowingLines(conditions))
        sheet.setText({footnoteRow++, 1}, footnote);
    workbook.save(target);
}

} // namespace kovra::output_analyze
