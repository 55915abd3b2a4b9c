// Writes the six statistics templates "toukei_<benchmark>[_d].xlsx" into the folder given as the only
// argument, at build time, so that no binary workbook is kept in the repository and a hospital can
// restyle the installed copies. The program fills them: sheet name, the period label in row 1 above the
// layout's last column, and the lines from row 4 on, one value per column from A in the layout's order,
// then the SIR interval columns. Number formats sit on the columns, so that the cells the program adds
// take them.
#include "TemplateWriter.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kovra::tools::check;
using kovra::tools::writeTemplate;

// What a column holds, which decides its number format.
enum class Content { Text, Count, TwoDecimals, ThreeDecimals };

struct Column {
    std::string heading;
    Content content;
    int valueWidth; // characters the column's values need, besides its heading
};

// Columns headed together in row 2.
struct ColumnGroup {
    std::string heading;
    int first; // 0-based
    int count;
};

struct Layout {
    std::vector<Column> columns; // from column A: the table's columns, then the SIR interval columns
    std::vector<ColumnGroup> groups;
    int lastColumn; // 0-based; the period label goes above it
};

// The benchmarks: the ORVEN scheme knows the risk index −1, JANIS breaks some procedures down by
// endoscope and stoma.
struct Benchmark {
    const char* name;
    int lowestRiskIndex;
    bool breakdown;
};
constexpr Benchmark kBenchmarks[] = {{"ORVEN", -1, false}, {"NHSN", 0, false}, {"JANIS", 0, true}};

// Index mode counts a procedure's operations together, surgeon mode each surgeon's apart, with the
// surgeon in column A.
struct Mode {
    const char* fileSuffix;
    const char* titleSuffix;
    bool bySurgeon;
};
constexpr Mode kModes[] = {{"", "", false}, {"_d", "（医師別）", true}};

constexpr int kHighestRiskIndex = 3;
constexpr lxw_row_t kTitleRow = 0;
constexpr lxw_row_t kGroupHeadingRow = 1;
constexpr lxw_row_t kColumnHeadingRow = 2;
constexpr uint8_t kPaperA4 = 9;

void appendMeasures(Layout& layout, const std::string& groupHeading)
{
    const int first = static_cast<int>(layout.columns.size());
    layout.columns.push_back({"感染数", Content::Count, 6});
    layout.columns.push_back({"手術件数", Content::Count, 6});
    layout.columns.push_back({"感染率(%)", Content::TwoDecimals, 7});
    layout.groups.push_back({groupHeading, first, 3});
}

Layout layoutOf(const Benchmark& benchmark, const Mode& mode)
{
    Layout layout;
    if (mode.bySurgeon)
        layout.columns.push_back({"医師", Content::Text, 14});
    layout.columns.push_back({"手術手技", Content::Text, 8});
    if (benchmark.breakdown)
        layout.columns.push_back({"区分", Content::Text, 12});
    appendMeasures(layout, "全体");
    layout.columns.push_back({"SIR", Content::TwoDecimals, 8});
    for (int value = benchmark.lowestRiskIndex; value <= kHighestRiskIndex; ++value)
        appendMeasures(layout, "リスクインデックス " + std::to_string(value));
    layout.lastColumn = static_cast<int>(layout.columns.size()) - 1;

    layout.groups.push_back({"SIR の信頼区間（mid-P 法）", layout.lastColumn + 1, 3});
    layout.columns.push_back({"SIR 95%CI 下限", Content::TwoDecimals, 6});
    layout.columns.push_back({"SIR 95%CI 上限", Content::TwoDecimals, 6});
    layout.columns.push_back({"p値（SIR=1）", Content::ThreeDecimals, 6});
    // The run writes "E<1" here where the expected count is below 1 and the SIR is unstable.
    layout.columns.push_back({"注記", Content::Text, 4});
    return layout;
}

// Width in character cells: Japanese characters take two.
int displayWidth(const std::string& text)
{
    int width = 0;
    for (const unsigned char byte : text) {
        if (byte < 0x80)
            width += 1;
        else if ((byte & 0xC0) != 0x80) // the first byte of a multi-byte character
            width += 2;
    }
    return width;
}

const char* numberFormat(Content content)
{
    switch (content) {
    case Content::Text:
        return "@";
    case Content::Count:
        return "0";
    case Content::TwoDecimals:
        return "0.00";
    case Content::ThreeDecimals:
        return "0.000";
    }
    throw std::logic_error("unknown column content");
}

void fillSheet(lxw_workbook* workbook, const Layout& layout, const std::string& title)
{
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "統計");
    if (!sheet)
        throw std::runtime_error("cannot add the sheet");

    lxw_format* heading = workbook_add_format(workbook);
    format_set_align(heading, LXW_ALIGN_CENTER);
    format_set_align(heading, LXW_ALIGN_VERTICAL_CENTER);
    format_set_border(heading, LXW_BORDER_THIN);

    for (int column = 0; column < static_cast<int>(layout.columns.size()); ++column) {
        const Column& definition = layout.columns[column];
        lxw_format* body = workbook_add_format(workbook);
        format_set_num_format(body, numberFormat(definition.content));
        const int width = std::max(displayWidth(definition.heading), definition.valueWidth) + 2;
        check(worksheet_set_column(sheet, column, column, width, body), "column width");
        check(worksheet_write_string(sheet, kColumnHeadingRow, column, definition.heading.c_str(), heading),
              "column heading");
        // Framed like the group headings, so that rows 2 and 3 read as one heading block; the merged
        // group headings below take the place of these where a group lies.
        check(worksheet_write_blank(sheet, kGroupHeadingRow, column, heading), "heading frame");
    }
    for (const ColumnGroup& group : layout.groups) {
        check(worksheet_merge_range(sheet, kGroupHeadingRow, group.first, kGroupHeadingRow,
                                    group.first + group.count - 1, group.heading.c_str(), heading),
              "group heading");
    }

    check(worksheet_write_string(sheet, kTitleRow, 0, title.c_str(), nullptr), "title");
    // The period label is text whatever the column below it holds; the run fills it in.
    lxw_format* label = workbook_add_format(workbook);
    format_set_num_format(label, "@");
    check(worksheet_write_blank(sheet, kTitleRow, layout.lastColumn, label), "period label");

    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, kPaperA4);
    worksheet_fit_to_pages(sheet, 1, 0); // one page wide, as many long as the lines need
    check(worksheet_repeat_rows(sheet, kGroupHeadingRow, kColumnHeadingRow), "repeated heading rows");
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: make_statistics_templates OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    try {
        for (const Benchmark& benchmark : kBenchmarks) {
            for (const Mode& mode : kModes) {
                const std::string name = std::string("toukei_") + benchmark.name + mode.fileSuffix + ".xlsx";
                const std::string title =
                    std::string("手術部位感染 統計（") + benchmark.name + "）" + mode.titleSuffix;
                writeTemplate(folder / name, [&](lxw_workbook* workbook) {
                    fillSheet(workbook, layoutOf(benchmark, mode), title);
                });
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "make_statistics_templates: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
