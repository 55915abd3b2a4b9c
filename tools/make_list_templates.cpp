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

// The columns of Q_T_OPE_FULL in its order; the free items (43 to 60) under their generic names.
const std::vector<std::string> kListCaptions = {"登録番号",
                                                "管理ID",
                                                "患者ID",
                                                "患者氏名",
                                                "患者名カナ",
                                                "生年月日",
                                                "年齢",
                                                "性別",
                                                "病棟CD",
                                                "病棟名",
                                                "入院日",
                                                "手術日",
                                                "退院日",
                                                "手術手技",
                                                "手術手技名",
                                                "執刀医ID",
                                                "執刀医",
                                                "手術時間（時間）",
                                                "手術時間（分）",
                                                "手術時間計（分）",
                                                "創分類",
                                                "ASA",
                                                "緊急手術",
                                                "内視鏡手術",
                                                "ロボット支援",
                                                "埋入物",
                                                "人工肛門",
                                                "感染",
                                                "感染日",
                                                "感染部位",
                                                "検体",
                                                "病原体１",
                                                "病原体２",
                                                "病原体３",
                                                "病原体４",
                                                "皮下膿瘍",
                                                "縫合不全",
                                                "遺残膿瘍",
                                                "その他",
                                                "JANIS ID",
                                                "ORVEN ID",
                                                "入力日時",
                                                "手術任意リスト１",
                                                "手術任意リスト２",
                                                "手術任意リスト３",
                                                "手術任意チェック１",
                                                "手術任意チェック２",
                                                "手術任意チェック３",
                                                "手術任意入力１",
                                                "手術任意入力２",
                                                "手術任意入力３",
                                                "感染任意リスト１",
                                                "感染任意リスト２",
                                                "感染任意リスト３",
                                                "感染任意チェック１",
                                                "感染任意チェック２",
                                                "感染任意チェック３",
                                                "感染任意入力１",
                                                "感染任意入力２",
                                                "感染任意入力３",
                                                "取込日時",
                                                "取込番号"};

// The observations of a surgical site that both worksheets leave for the ward to fill in.
const std::vector<std::string> kObservations = {"体温(℃)", "発赤",   "腫脹",   "疼痛",
                                                "排膿",    "創離開", "抗菌薬", "培養"};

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

struct Formats {
    lxw_format* title;
    lxw_format* heading; // framed, shaded, centred
    lxw_format* value;   // framed
    lxw_format* text;    // framed, kept as text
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

    formats.text = workbook_add_format(workbook);
    format_set_border(formats.text, LXW_BORDER_THIN);
    format_set_align(formats.text, LXW_ALIGN_VERTICAL_CENTER);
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

void writeList(lxw_workbook* workbook)
{
    const Formats formats = addFormats(workbook);
    lxw_worksheet* sheet = addSheet(workbook, "手術一覧");
    for (lxw_col_t column = 0; column < kListCaptions.size(); ++column) {
        const std::string& caption = kListCaptions[column];
        check(worksheet_write_string(sheet, 0, column, caption.c_str(), formats.heading), "caption");
        check(worksheet_set_column(sheet, column, column, std::max(displayWidth(caption), 10) + 2, nullptr),
              "column width");
    }
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 0); // one page wide, as many long as the records need
    check(worksheet_repeat_rows(sheet, 0, 0), "repeated caption row");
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
    check(worksheet_set_column(sheet, 0, 0, 10, nullptr), "column width");
    check(worksheet_set_column(sheet, 1, 10, 11, nullptr), "column width");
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
    worksheet_set_portrait(sheet);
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

    std::vector<std::pair<std::string, int>> columns = {
        {"病棟", 12}, {"患者ID", 12}, {"患者氏名", 16}, {"術後日数", 8}};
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
        check(worksheet_set_column(sheet, column, column, std::max(displayWidth(caption) + 2, width), body),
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
