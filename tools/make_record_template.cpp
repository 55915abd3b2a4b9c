// Writes the single-record worksheet template "SSI.xlsx" into the folder given as the only argument,
// at build time, so that no binary workbook is kept in the repository and a hospital can restyle the
// installed copy. Its one sheet "Sheet1" is a printable surgery and infection form: a caption beside
// every cell the program fills (libs/ope_sheet holds that cell map), the patient and operation block
// in A:F, the infection block in H:L, the record's numbers in row 1. Value cells are text cells, so
// that IDs and codes typed over by hand keep their leading zeros as the program's values do.
#include "TemplateWriter.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kovra::tools::check;
using kovra::tools::writeTemplate;

constexpr uint8_t kPaperA4 = 9;
// A to L: each for its longest caption or one-line value; the longer texts wrap in the rows below.
constexpr double kColumnWidths[] = {20, 13, 13, 13, 8, 13, 14, 20, 14, 14, 14, 16};

// Rows grown for the lines their merged value needs (merged cells don't grow their rows): the
// infection site's name (two lines), the procedure's definition (three lines over two rows) and the
// wound class's definition (four lines over three rows), at their longest in the shipped masters.
struct RowHeight {
    lxw_row_t row; // 0-based
    double points;
};
constexpr RowHeight kRowHeights[] = {{4, 30}, {11, 22}, {12, 22}, {14, 20}, {15, 20}, {16, 20}};

// A caption and the cells of its value: one cell, or a merged range where the value needs room.
struct Field {
    const char* captionRange;
    const char* caption;
    const char* valueRange;
};

// Row 1: the record's numbers.
const std::vector<Field> kHeaderFields{
    {"C1", "登録番号", "D1"}, {"F1", "JANIS ID", "G1"}, {"I1", "ORVEN ID", "J1"}, {"K1", "手術ID", "L1"}};

const std::vector<Field> kFields{
    // Patient and operation, A:F.
    {"A3", "患者ID", "B3:F3"},
    {"A4", "患者氏名", "B4:F4"},
    {"A5", "生年月日", "B5"},
    {"C5", "手術時年齢", "D5"},
    {"E5", "性別", "F5"},
    {"A6", "病棟", "B6:F6"},
    {"A8", "手術日", "B8"},
    {"C8", "入院日", "D8"},
    {"E8", "退院日", "F8"},
    {"A9", "執刀医", "B9:F9"},
    {"A10", "手術手技", "B10:F10"},
    {"A11", "手術手技名", "B11:F11"},
    {"A12:A13", "手術手技説明", "B12:F13"},
    {"A14", "創分類", "B14:F14"},
    {"A15:A17", "創分類説明", "B15:F17"},
    {"A18", "ASA", "B18:F18"},
    {"A19", "ASA説明", "B19:F19"},
    {"A20", "手術時間", "B20"},
    {"C20", "時間", "D20"},
    {"A21", "緊急手術", "B21:F21"},
    {"A22", "内視鏡", "B22:F22"},
    {"A23", "ロボット支援", "B23:F23"},
    {"A24", "埋入物", "B24:F24"},
    {"A25", "人工肛門造設", "B25:F25"},
    // Infection, H:L.
    {"H3", "感染日", "I3:L3"},
    {"H4", "感染部位", "I4"},
    {"J4", "分類", "K4:L4"},
    {"H5", "感染部位名", "I5:L5"},
    {"H6", "検体", "I6:L6"},
    {"H7", "検体名", "I7:L7"},
    {"H8:H10", "検体説明", "I8:L10"},
    {"H11", "病原体１", "I11:L11"},
    {"H12", "病原体２", "I12:L12"},
    {"H13", "病原体３", "I13:L13"},
    {"H14", "病原体４", "I14:L14"},
    {"H16", "皮下膿瘍", "I16:L16"},
    {"H17", "縫合不全", "I17:L17"},
    {"H18", "遺残膿瘍", "I18:L18"},
    {"H19:H20", "その他", "I19:L20"},
};

// Captions of their own: the title, the block headings and the unit after the minutes.
struct Heading {
    const char* range;
    const char* text;
};
const std::vector<Heading> kHeadings{
    {"A2:F2", "患者・手術情報"}, {"A7:F7", "手術"}, {"H2:L2", "感染情報"}, {"H15:L15", "感染要因"}};
const std::vector<Heading> kUnits{{"E20", "分"}};

// The free items: the program writes the hospital's labels over these, or empties them for an item
// that is switched off; until then they show where each item goes.
struct FreeItemBlock {
    const char* section;
    int labelColumn; // 0-based
    int lastValueColumn;
    int firstRow; // 0-based
};
constexpr FreeItemBlock kFreeItemBlocks[] = {{"手術", 0, 5, 25}, {"感染", 7, 11, 20}};
constexpr const char* kFreeItemKinds[] = {"リスト", "チェック", "テキスト"};
constexpr const char* kFullWidthDigits[] = {"１", "２", "３"};

struct Range {
    lxw_row_t firstRow;
    lxw_col_t firstColumn;
    lxw_row_t lastRow;
    lxw_col_t lastColumn;
};

Range rangeOf(const std::string& text)
{
    const std::size_t colon = text.find(':');
    const std::string first = text.substr(0, colon);
    const std::string last = colon == std::string::npos ? first : text.substr(colon + 1);
    return {lxw_name_to_row(first.c_str()), lxw_name_to_col(first.c_str()), lxw_name_to_row(last.c_str()),
            lxw_name_to_col(last.c_str())};
}

// A text, or a blank that carries the format, in a cell or merged range.
void place(lxw_worksheet* sheet, const std::string& range, const std::string& text, lxw_format* format)
{
    const Range cells = rangeOf(range);
    if (cells.firstRow == cells.lastRow && cells.firstColumn == cells.lastColumn)
        check(worksheet_write_string(sheet, cells.firstRow, cells.firstColumn, text.c_str(), format), range);
    else
        check(worksheet_merge_range(sheet, cells.firstRow, cells.firstColumn, cells.lastRow, cells.lastColumn,
                                    text.c_str(), format),
              range);
}

struct Formats {
    lxw_format* title;
    lxw_format* heading;
    lxw_format* caption;
    lxw_format* value;
};

Formats makeFormats(lxw_workbook* workbook)
{
    Formats formats{};
    formats.title = workbook_add_format(workbook);
    format_set_bold(formats.title);
    format_set_font_size(formats.title, 14);
    format_set_align(formats.title, LXW_ALIGN_VERTICAL_CENTER);

    formats.heading = workbook_add_format(workbook);
    format_set_bold(formats.heading);
    format_set_border(formats.heading, LXW_BORDER_THIN);
    format_set_bg_color(formats.heading, 0xD9E1F2);
    format_set_align(formats.heading, LXW_ALIGN_VERTICAL_CENTER);

    // Captions are text too: the free item labels written over them are.
    formats.caption = workbook_add_format(workbook);
    format_set_border(formats.caption, LXW_BORDER_THIN);
    format_set_bg_color(formats.caption, 0xF2F2F2);
    format_set_num_format(formats.caption, "@");
    format_set_text_wrap(formats.caption);
    format_set_align(formats.caption, LXW_ALIGN_VERTICAL_CENTER);

    formats.value = workbook_add_format(workbook);
    format_set_border(formats.value, LXW_BORDER_THIN);
    format_set_num_format(formats.value, "@");
    format_set_text_wrap(formats.value);
    format_set_align(formats.value, LXW_ALIGN_VERTICAL_TOP);
    return formats;
}

void fillSheet(lxw_workbook* workbook)
{
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
    if (!sheet)
        throw std::runtime_error("cannot add the sheet");
    const Formats formats = makeFormats(workbook);

    for (lxw_col_t column = 0; column < std::size(kColumnWidths); ++column)
        check(worksheet_set_column(sheet, column, column, kColumnWidths[column], nullptr), "column width");
    check(worksheet_set_row(sheet, 0, 24, nullptr), "title row");
    for (const RowHeight& height : kRowHeights)
        check(worksheet_set_row(sheet, height.row, height.points, nullptr), "row height");
    check(worksheet_merge_range(sheet, 0, 0, 0, 1, "手術部位感染 記録票", formats.title), "title");

    for (const std::vector<Field>* fields : {&kHeaderFields, &kFields}) {
        for (const Field& field : *fields) {
            place(sheet, field.captionRange, field.caption, formats.caption);
            place(sheet, field.valueRange, "", formats.value);
        }
    }
    for (const Heading& heading : kHeadings)
        place(sheet, heading.range, heading.text, formats.heading);
    for (const Heading& unit : kUnits)
        place(sheet, unit.range, unit.text, formats.caption);
    // The rest of the operation time's row, framed like the rows above it.
    place(sheet, "F20", "", formats.value);

    for (const FreeItemBlock& block : kFreeItemBlocks) {
        for (int kind = 0; kind < 3; ++kind) {
            for (int item = 0; item < 3; ++item) {
                const lxw_row_t row = static_cast<lxw_row_t>(block.firstRow + kind * 3 + item);
                const std::string label =
                    std::string(block.section) + "フリー" + kFreeItemKinds[kind] + kFullWidthDigits[item];
                check(worksheet_write_string(sheet, row, static_cast<lxw_col_t>(block.labelColumn),
                                             label.c_str(), formats.caption),
                      "free item label");
                check(worksheet_merge_range(sheet, row, static_cast<lxw_col_t>(block.labelColumn + 1), row,
                                            static_cast<lxw_col_t>(block.lastValueColumn), "", formats.value),
                      "free item value");
            }
        }
    }

    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, kPaperA4);
    worksheet_set_margins(sheet, 0.4, 0.4, 0.5, 0.5);
    worksheet_center_horizontally(sheet);
    worksheet_fit_to_pages(sheet, 1, 1);
    check(worksheet_print_area(sheet, 0, 0, 33, 11), "print area");
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: make_record_template OUTPUT_FOLDER\n";
        return 2;
    }
    try {
        writeTemplate(std::filesystem::path(argv[1]) / "SSI.xlsx", fillSheet);
    } catch (const std::exception& error) {
        std::cerr << "make_record_template: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
