// Writes the templates of the search screen's list outputs into the folder given as the only
// argument, at build time, so that no binary workbook is kept in the repository and a hospital can
// restyle the installed copies:
//   "手術一覧出力.xlsx"   row 1 captions the columns of Q_T_OPE_FULL; the list fills rows 2 on and
//                         captions (or removes) the free item columns AQ to BH;
//   "worksheet_pref.xlsx" "Sheet1" is the observation form copied once per operation: patient block
//                         B3 to F5/B6, operation block I3 to K6, then thirty post-operative days;
//   "worksheet_dev.xlsx"  the ward round list: title in A1, the day in L1, headings in row 3, the
//                         operations from row 4 in columns A to D, observations E to M by hand.
#include "TemplateWriter.h"
#include "spreadsheet/TextWidth.h"

#include <QString>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kovra::tools::check;
using kovra::tools::writeTemplate;

constexpr uint8_t kPaperA4 = 9;
// The list's columns of the patient's ID and name, printed on every page (from 0).
constexpr lxw_col_t kPatientIdColumn = 2;

// Text that wraps in any column: long master names (procedures, ASA classes, infection sites,
// pathogens) and what staff type in free text.
constexpr const char* kLongText = "胸部とグラフト採取部位の切開を伴う冠動脈バイパスグラフト";

// The columns of Q_T_OPE_FULL in its order, the free items (43 to 60) under their generic names, each
// with the longest value it is sized for.
struct ListColumn {
    const char* caption;
    const char* longest;
};
const std::vector<ListColumn> kListColumns = {
    {"登録番号", "1234567"},
    {"管理ID", "250400001"},
    {"患者ID", "0000000001"},
    {"患者氏名", "長谷川　久美子"},
    {"患者名カナ", "ワタナベ　ジュンイチロウ"},
    {"生年月日", "2025/04/01"},
    {"年齢", "100"},
    {"性別", "女性"},
    {"病棟CD", "W01"},
    {"病棟名", "NICU（新生児集中治療室）"},
    {"入院日", "2025/04/01"},
    {"手術日", "2025/04/01"},
    {"退院日", "2025/04/01"},
    {"手術手技", "BILI-PD"},
    {"手術手技名", kLongText},
    {"執刀医ID", "D0001"},
    {"執刀医", "長谷川　久美子"},
    {"手術時間（時間）", "12"},
    {"手術時間（分）", "59"},
    {"手術時間計（分）", "1440"},
    {"創分類", "汚染-感染"},
    {"ASA", kLongText},
    {"緊急手術", "待機（予定）"},
    {"内視鏡手術", "なし"},
    {"ロボット支援", "なし"},
    {"埋入物", "なし"},
    {"人工肛門", "なし"},
    {"感染", "あり"},
    {"感染日", "2025/04/01"},
    {"感染部位", kLongText},
    {"検体", "抜去した埋入物"},
    {"病原体１", kLongText},
    {"病原体２", kLongText},
    {"病原体３", kLongText},
    {"病原体４", kLongText},
    {"皮下膿瘍", "なし"},
    {"縫合不全", "なし"},
    {"遺残膿瘍", "なし"},
    {"その他", kLongText},
    {"JANIS ID", "0123456789"},
    {"ORVEN ID", "0123456789"},
    {"入力日時", "2025/04/01 12:34:56"},
    {"手術任意リスト１", "アンピシリン・スルバクタム"},
    {"手術任意リスト２", "アンピシリン・スルバクタム"},
    {"手術任意リスト３", "アンピシリン・スルバクタム"},
    {"手術任意チェック１", "チェックあり"},
    {"手術任意チェック２", "チェックあり"},
    {"手術任意チェック３", "チェックあり"},
    {"手術任意入力１", kLongText},
    {"手術任意入力２", kLongText},
    {"手術任意入力３", kLongText},
    {"感染任意リスト１", "アンピシリン・スルバクタム"},
    {"感染任意リスト２", "アンピシリン・スルバクタム"},
    {"感染任意リスト３", "アンピシリン・スルバクタム"},
    {"感染任意チェック１", "チェックあり"},
    {"感染任意チェック２", "チェックあり"},
    {"感染任意チェック３", "チェックあり"},
    {"感染任意入力１", kLongText},
    {"感染任意入力２", kLongText},
    {"感染任意入力３", kLongText},
    {"取込日時", "2025/04/01 12:34:56"},
    {"取込番号", "20250401123456"},
};

// The width of a column that shows `text` (UTF-8) in `lines` lines.
double columnWidthFor(const std::string& text, int lines = 1)
{
    return kovra::spreadsheet::columnWidthFor(QString::fromStdString(text), lines);
}

// The observations of a surgical site that both worksheets leave for the ward to fill in.
const std::vector<std::string> kObservations = {"体温(℃)", "発赤",   "腫脹",   "疼痛",
                                                "排膿",    "創離開", "抗菌薬", "培養"};

// What the patient worksheet's columns A to K are sized for: the longest caption or value each holds
// (the day grid's headings among them). The ward's name, the kana and the procedure's name wrap in theirs.
constexpr const char* kPatientWorksheetColumns[] = {
    "生年月日",   "長谷川　久美子",           "体温(℃)", "長谷川　久美子", "性別", "女性", "排膿",
    "手術手技名", "胸部とグラフト採取部位の", "管理ID",  "長谷川　久美子"};

struct Formats {
    lxw_format* title;
    lxw_format* heading; // framed, shaded, centred
    lxw_format* value;   // framed, wrapped
    lxw_format* text;    // framed, wrapped, kept as text
};

Formats addFormats(lxw_workbook* workbook)
{
    Formats formats{};
    formats.title = workbook_add_format(workbook);
    format_set_bold(formats.title);
    format_set_font_size(formats.title, 14);

    formats.heading = workbook_add_format(workbook);
    format_set_bold(formats.heading);
    format_set_border(formats.heading, LXW_BORDER_THIN);
    format_set_bg_color(formats.heading, 0xD9D9D9);
    format_set_align(formats.heading, LXW_ALIGN_CENTER);
    format_set_align(formats.heading, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(formats.heading);

    formats.value = workbook_add_format(workbook);
    format_set_border(formats.value, LXW_BORDER_THIN);
    format_set_align(formats.value, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(formats.value);

    formats.text = workbook_add_format(workbook);
    format_set_border(formats.text, LXW_BORDER_THIN);
    format_set_align(formats.text, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(formats.text);
    format_set_num_format(formats.text, "@");
    return formats;
}

lxw_worksheet* addSheet(lxw_workbook* workbook, const char* name)
{
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, name);
    if (!sheet)
        throw std::runtime_error(std::string("cannot add the sheet ") + name);
    worksheet_set_paper(sheet, kPaperA4);
    return sheet;
}

// A column never grows past this (about 13 Japanese characters); longer values wrap and their row grows.
constexpr double kWidestListColumn = 30;

void writeList(lxw_workbook* workbook)
{
    const Formats formats = addFormats(workbook);
    // Values read from the top of their cell, so that a row grown by a wrapped value still reads
    // across. New cells take the format of their column.
    lxw_format* body = workbook_add_format(workbook);
    format_set_text_wrap(body);
    format_set_align(body, LXW_ALIGN_VERTICAL_TOP);

    lxw_worksheet* sheet = addSheet(workbook, "手術一覧");
    for (lxw_col_t column = 0; column < kListColumns.size(); ++column) {
        const ListColumn& definition = kListColumns[column];
        check(worksheet_write_string(sheet, 0, column, definition.caption, formats.heading), "caption");
        // Captions may take two lines.
        const double width = std::min(kWidestListColumn, std::max(columnWidthFor(definition.longest),
                                                                  columnWidthFor(definition.caption, 2)));
        check(worksheet_set_column(sheet, column, column, width, body), "column width");
    }
    check(worksheet_set_row(sheet, 0, 2 * kovra::spreadsheet::kLineHeight, nullptr), "caption row");
    worksheet_freeze_panes(sheet, 1, 0);
    // Printed at full size over as many pages across as the columns need, each page under the heading
    // row and beside the patient's ID and name, the pages of one band of records one after another;
    // printed grid lines frame every cell.
    worksheet_set_landscape(sheet);
    worksheet_print_across(sheet);
    worksheet_gridlines(sheet, LXW_SHOW_ALL_GRIDLINES);
    check(worksheet_repeat_rows(sheet, 0, 0), "repeated caption row");
    check(worksheet_repeat_columns(sheet, kPatientIdColumn, kPatientIdColumn + 1),
          "repeated patient columns");
}

void writePatientWorksheet(lxw_workbook* workbook)
{
    const Formats formats = addFormats(workbook);
    lxw_format* hours = workbook_add_format(workbook);
    format_set_border(hours, LXW_BORDER_THIN);
    format_set_num_format(hours, "0\"時間\"");
    lxw_format* minutes = workbook_add_format(workbook);
    format_set_border(minutes, LXW_BORDER_THIN);
    format_set_num_format(minutes, "0\"分\"");

    lxw_worksheet* sheet = addSheet(workbook, "Sheet1");
    for (lxw_col_t column = 0; column < std::size(kPatientWorksheetColumns); ++column)
        check(worksheet_set_column(sheet, column, column, columnWidthFor(kPatientWorksheetColumns[column]),
                                   nullptr),
              "column width");
    check(worksheet_write_string(sheet, 0, 0, "SSIサーベイランス 患者別ワークシート", formats.title),
          "title");

    struct Field {
        const char* caption;
        lxw_row_t row; // the caption's cell; the value lies right of it
        lxw_col_t column;
        lxw_format* value;
    };
    const Field fields[] = {
        {"患者ID", 2, 0, formats.text},      {"患者氏名", 3, 0, formats.value},
        {"カナ", 3, 2, formats.value},       {"生年月日", 4, 0, formats.value},
        {"年齢", 4, 2, formats.value},       {"性別", 4, 4, formats.value},
        {"病棟", 5, 0, formats.value},       {"手術日", 2, 7, formats.value},
        {"管理ID", 2, 9, formats.text},      {"手術手技", 3, 7, formats.text},
        {"手術手技名", 4, 7, formats.value}, {"執刀医", 4, 9, formats.value},
        {"手術時間", 5, 7, hours},
    };
    for (const Field& field : fields) {
        check(worksheet_write_string(sheet, field.row, field.column, field.caption, formats.heading),
              "caption");
        check(worksheet_write_blank(sheet, field.row, field.column + 1, field.value), "value cell");
    }
    check(worksheet_write_blank(sheet, 5, 9, minutes), "minutes cell");

    // Thirty post-operative days, the day of the operation being day 1, one line each.
    constexpr lxw_row_t headingRow = 7;
    check(worksheet_write_string(sheet, headingRow, 0, "術後日数", formats.heading), "heading");
    check(worksheet_write_string(sheet, headingRow, 1, "日付", formats.heading), "heading");
    for (lxw_col_t index = 0; index < kObservations.size(); ++index)
        check(worksheet_write_string(sheet, headingRow, index + 2, kObservations[index].c_str(),
                                     formats.heading),
              "heading");
    constexpr lxw_col_t lastColumn = 10;
    check(worksheet_write_string(sheet, headingRow, lastColumn, "備考", formats.heading), "heading");
    for (lxw_row_t day = 1; day <= 30; ++day) {
        check(worksheet_write_number(sheet, headingRow + day, 0, day, formats.value), "day");
        for (lxw_col_t column = 1; column <= lastColumn; ++column)
            check(worksheet_write_blank(sheet, headingRow + day, column, formats.value), "observation");
    }
    constexpr lxw_row_t closingRow = headingRow + 32;
    for (const auto& [offset, caption] : {std::pair{0, "SSI判定"}, std::pair{1, "記入者"}}) {
        check(worksheet_write_string(sheet, closingRow + offset, 0, caption, formats.heading), "caption");
        check(worksheet_merge_range(sheet, closingRow + offset, 1, closingRow + offset, lastColumn, "",
                                    formats.value),
              "closing line");
    }
    // Landscape: the wider columns print larger than they would on a portrait page.
    worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 1);
}

void writeWardWorksheet(lxw_workbook* workbook)
{
    const Formats formats = addFormats(workbook);
    lxw_worksheet* sheet = addSheet(workbook, "Sheet1");
    check(worksheet_write_string(sheet, 0, 0, "SSIサーベイランス 病棟別ワークシート", formats.title),
          "title");
    // The day goes here as text; the output fills it in.
    lxw_format* day = workbook_add_format(workbook);
    format_set_num_format(day, "@");
    check(worksheet_write_blank(sheet, 0, 11, day), "day label");
    check(worksheet_write_string(sheet, 1, 0,
                                 "術後日数は手術日を１日目として数えます。所見があれば○を記入してください。",
                                 nullptr),
          "note");

    // Headings and the longest value each column is sized for; a row holds one line (the output sets
    // its height), so the ward's name is not wrapped. The observations and notes leave room to write.
    std::vector<std::pair<std::string, double>> columns = {
        {"病棟", columnWidthFor("NICU（新生児集中治療室）")},
        {"患者ID", columnWidthFor("0000000001")},
        {"患者氏名", columnWidthFor("長谷川　久美子")},
        {"術後日数", 0}};
    for (const std::string& observation : kObservations)
        columns.emplace_back(observation, 7);
    columns.emplace_back("備考", 20);
    for (lxw_col_t column = 0; column < columns.size(); ++column) {
        const auto& [caption, width] = columns[column];
        check(worksheet_write_string(sheet, 2, column, caption.c_str(), formats.heading), "heading");
        // Patient IDs are text, so that a number typed into the sheet keeps its zeros too.
        lxw_format* body = nullptr;
        if (column == 1) {
            body = workbook_add_format(workbook);
            format_set_num_format(body, "@");
        }
        check(worksheet_set_column(sheet, column, column, std::max(columnWidthFor(caption), width), body),
              "column width");
    }
    worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 0);
    check(worksheet_repeat_rows(sheet, 0, 2), "repeated heading rows");
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: make_list_templates OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    try {
        writeTemplate(folder / "手術一覧出力.xlsx", writeList);
        writeTemplate(folder / "worksheet_pref.xlsx", writePatientWorksheet);
        writeTemplate(folder / "worksheet_dev.xlsx", writeWardWorksheet);
    } catch (const std::exception& error) {
        std::cerr << "make_list_templates: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
