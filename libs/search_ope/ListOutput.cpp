#include "libs/search_ope/ListOutput.h"

#include "db/CodeKinds.h"
#include "db/Connection.h"
#include "db/FreeItemCode.h"
#include "libs/ope_sheet/OpeSheet.h"
#include "libs/search_ope/MatchSet.h"
#include "libs/search_ope/SearchQuery.h"
#include "spreadsheet/Error.h"
#include "spreadsheet/Sheet.h"
#include "spreadsheet/TextWidth.h"
#include "spreadsheet/Workbook.h"

#include <QFileInfo>
#include <QSqlRecord>
#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

namespace kovra::search_ope {

namespace {

using spreadsheet::CellRef;
using spreadsheet::Range;
using spreadsheet::Sheet;
using spreadsheet::Workbook;

// The sheet of the per-record templates that each record's sheet is copied from.
const QString kFormSheet = QStringLiteral("Sheet1");

// The stored queries that list the records under surveillance, for the two worksheets.
const QString kPatientWorksheetView = QStringLiteral("Q_T_OPE_SSI_WK_PREF");
const QString kWardWorksheetView = QStringLiteral("Q_T_OPE_SSI_WK_DEV");

// The free items' list columns, in their stored order from column 43 (AQ) on.
constexpr int kFirstFreeItemColumn = 43;

// Where the patient worksheet puts the columns of Q_T_OPE_SSI_WK_PREF (from 0).
struct FormCell {
    int column;
    const char* cell;
};
constexpr FormCell kPatientWorksheetCells[] = {{2, "B4"},  {3, "D4"},  {4, "B5"}, {5, "D5"},  {6, "F5"},
                                               {7, "B6"},  {8, "I3"},  {9, "K3"}, {10, "I4"}, {11, "I5"},
                                               {12, "K5"}, {13, "I6"}, {14, "J6"}};

constexpr int kWardFirstRow = 4;
constexpr double kWardRowHeight = 24.73;

const ListOutputTexts kTexts[] = {
    {QStringLiteral("手術一覧出力.xlsx"), QStringLiteral("手術情報一覧_"), QStringLiteral("一覧出力"),
     QStringLiteral("一覧出力完了"), QStringLiteral("一覧出力が完了しました。")},
    {QStringLiteral("SSI.xlsx"), QStringLiteral("患者データ一覧_"), QStringLiteral("患者データ出力"),
     QStringLiteral("患者データ一覧出力完了"), QStringLiteral("患者データ一覧出力が完了しました。")},
    {QStringLiteral("worksheet_pref.xlsx"), QStringLiteral("worksheet_pref_"),
     QStringLiteral("ﾜｰｸｼｰﾄ(患者別)"), QStringLiteral("ワークシート（患者別）出力完了"),
     QStringLiteral("ワークシート（患者別）出力が完了しました。")},
    {QStringLiteral("worksheet_dev.xlsx"), QStringLiteral("worksheet_dev_"), QStringLiteral("ﾜｰｸｼｰﾄ(病棟別)"),
     QStringLiteral("ワークシート（病棟別）出力完了"),
     QStringLiteral("ワークシート（病棟別）出力が完了しました。")},
};

// A list of every record may take many sheets' worth of scratch files: beside the target, on its
// disk, where the next output into that folder removes what a killed one left.
QString scratchFolderFor(const QString& target)
{
    return QFileInfo(target).absolutePath();
}

ListOutputOutcome nothingToWrite(const QString& notice)
{
    return {ListOutputOutcome::Status::NothingToWrite, 0, notice};
}

ListOutputOutcome cancelled(qint64 written)
{
    return {ListOutputOutcome::Status::Cancelled, written, QString()};
}

ListOutputOutcome completed(qint64 written)
{
    return {ListOutputOutcome::Status::Written, written, QString()};
}

// A number stays a number; anything else is written as text, so that codes and IDs keep their
// leading zeros. A null value leaves the template's cell as it is.
void writeValue(Sheet& sheet, const CellRef& cell, const QVariant& value)
{
    if (value.isNull())
        return;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        sheet.setNumber(cell, value.toDouble());
        break;
    default:
        sheet.setText(cell, value.toString());
        break;
    }
}

// The lines a value takes in a cell of a column `columnWidth` wide that wraps its text; a number takes one.
int linesOf(const QVariant& value, double columnWidth)
{
    if (value.isNull() || value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
        value.typeId() == QMetaType::Double)
        return 1;
    return spreadsheet::wrappedLines(value.toString(), columnWidth);
}

// A row whose wrapped text takes several lines grows to hold them: office programs keep the height the
// file gives.
void growRow(Sheet& sheet, int row, int lines)
{
    if (lines > 1)
        sheet.setRowHeight(row, row, lines * spreadsheet::kLineHeight);
}

// The free item definitions, highest code first, so that removing a column never moves one that is
// still to be handled.
struct FreeItemSwitch {
    QString code;
    QString name;
    bool switchedOff;
};
QList<FreeItemSwitch> readFreeItemsHighestFirst(db::Connection& data)
{
    QSqlQuery query = data.exec(
        QStringLiteral("SELECT CODE, CODE_NAME, STOP_FLG FROM M_CODE WHERE KBN_CD = ? ORDER BY CODE DESC"),
        {db::kbnCd(db::CodeKind::FreeItemDefinitions)});
    QList<FreeItemSwitch> items;
    while (query.next())
        items.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toBool()});
    return items;
}

// The matches that a stored query lists, counted.
// The rows of a worksheet's view among the matches, which `matches` selects (their OPE_NO).
qint64 countListed(db::Connection& data, const QString& view, const SearchStatement& matches)
{
    return data
        .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + view + QStringLiteral(" WHERE OPE_NO IN (") +
                    matches.sql + u')',
                matches.values)
        .toLongLong();
}

// The matches held in a MatchSet.
SearchStatement inMatchSet()
{
    return {QStringLiteral("SELECT OPE_NO FROM ") + MatchSet::kTable, {}};
}

// What an output writes of the matches (rows of the list, sheets), or why it writes nothing.
struct Listed {
    qint64 count = 0;
    QString notice; // empty when there is something to write
};
// `matchCount` matches, which `matches` selects.
Listed listed(ListOutputKind kind, db::Connection& data, qint64 matchCount, const SearchStatement& matches)
{
    if (matchCount == 0)
        return {0, QStringLiteral("検索条件に該当する手術情報がありません。")};
    qint64 count = 0;
    switch (kind) {
    case ListOutputKind::List:
    case ListOutputKind::PatientData:
        return {matchCount, {}};
    case ListOutputKind::PatientWorksheet:
        count = countListed(data, kPatientWorksheetView, matches);
        return {count, count > 0 ? QString()
                                 : QStringLiteral("ワークシート（患者別）の対象となる手術情報がありません。\n"
                                                  "（術後３０日以内で、感染の登録がない手術が対象です）")};
    case ListOutputKind::WardWorksheet:
        count = countListed(data, kWardWorksheetView, matches);
        return {count, count > 0 ? QString()
                                 : QStringLiteral("ワークシート（病棟別）の対象となる手術情報がありません。\n"
                                                  "（退院日が空白で、術後３０日以内の手術が対象です）")};
    }
    throw std::logic_error("unknown list output kind");
}

int formSheetIndex(const Workbook& workbook)
{
    const int index = workbook.sheetIndex(kFormSheet);
    if (index < 0)
        throw spreadsheet::Error(QStringLiteral("テンプレートにシート %1 がありません").arg(kFormSheet));
    return index;
}

// The headings of the single-record form: kind 100 by code ("111" is section 0, item 0; "233" section
// 1, item 8). An item without a definition row is in use and unlabelled, as on the record screen.
ope_sheet::FreeItemHeadings readFreeItemHeadings(db::Connection& data)
{
    ope_sheet::FreeItemHeadings headings;
    for (const FreeItemSwitch& item : readFreeItemsHighestFirst(data)) {
        const std::optional<db::FreeItemCode> code = db::FreeItemCode::fromText(item.code);
        if (!code)
            continue;
        const int index = code->index();
        headings.items[size_t(index / 9)][size_t(index % 9)] = {item.name, !item.switchedOff};
    }
    return headings;
}

// The five blocks of the form side by side, one row per match in the list order.
const QString kPatientDataStatement = QStringLiteral("SELECT P.*, O.*, OFREE.*, S.*, SFREE.* FROM %1 M "
                                                     "JOIN Q_T_OPE_PREF P ON P.OPE_NO = M.OPE_NO "
                                                     "JOIN Q_T_OPE_OPE O ON O.OPE_NO = M.OPE_NO "
                                                     "JOIN Q_T_OPE_OPE_NINI OFREE ON OFREE.OPE_NO = M.OPE_NO "
                                                     "JOIN Q_T_OPE_SSI S ON S.OPE_NO = M.OPE_NO "
                                                     "JOIN Q_T_OPE_SSI_NINI SFREE ON SFREE.OPE_NO = M.OPE_NO "
                                                     "ORDER BY M.SEQ");
// Where each block starts in a row of that statement; within a block, the view's columns by position.
constexpr int kPrefBlock = 0;
constexpr int kOpeBlock = 10;
constexpr int kOpeFreeBlock = 29;
constexpr int kSsiBlock = 39;
constexpr int kSsiFreeBlock = 55;

// A view's free item block (from its column 2): lists, checks as the form shows them, texts.
ope_sheet::FreeItemSheetValues freeItemValuesAt(const QSqlQuery& row, int block)
{
    ope_sheet::FreeItemSheetValues values;
    for (int item = 0; item < 3; ++item) {
        values.lists[size_t(item)] = row.value(block + 1 + item).toString();
        values.checks[size_t(item)] =
            row.value(block + 4 + item).toString() == QStringLiteral("チェックあり");
        values.texts[size_t(item)] = row.value(block + 7 + item).toString();
    }
    return values;
}

ope_sheet::OpeSheetValues patientDataValuesAt(const QSqlQuery& row)
{
    const auto text = [&row](int block, int position) {
        return row.value(block + position - 1).toString();
    };
    ope_sheet::OpeSheetValues values;
    values.opeNo = text(kPrefBlock, 1);
    values.janisId = text(kPrefBlock, 2);
    values.orvenId = text(kPrefBlock, 3);
    values.opeId = text(kPrefBlock, 4);
    values.prefCd = text(kPrefBlock, 5);
    values.patientName = text(kPrefBlock, 6);
    values.birthDate = text(kPrefBlock, 7);
    values.age = text(kPrefBlock, 8);
    values.sexName = text(kPrefBlock, 9);
    values.wardName = text(kPrefBlock, 10);

    values.opeDate = text(kOpeBlock, 2);
    values.hospitalizationDate = text(kOpeBlock, 3);
    values.dischargeDate = text(kOpeBlock, 4);
    values.surgeonName = text(kOpeBlock, 5);
    values.opeCd = text(kOpeBlock, 6);
    values.opeName = text(kOpeBlock, 7);
    values.opeDefinition = text(kOpeBlock, 8);
    values.woundReportCd = text(kOpeBlock, 9);
    values.woundDefinition = text(kOpeBlock, 10);
    values.asaReportCd = text(kOpeBlock, 11);
    values.asaName = text(kOpeBlock, 12);
    if (!text(kOpeBlock, 13).isEmpty())
        values.operationMinutes = text(kOpeBlock, 13).toLongLong() * 60 + text(kOpeBlock, 14).toLongLong();
    values.emergencyName = text(kOpeBlock, 15);
    values.endoscopeName = text(kOpeBlock, 16);
    values.implantName = text(kOpeBlock, 17);
    values.stomaName = text(kOpeBlock, 18);
    values.robotName = text(kOpeBlock, 19);
    values.opeFree = freeItemValuesAt(row, kOpeFreeBlock);

    values.ssiDate = text(kSsiBlock, 2);
    values.siteCd = text(kSsiBlock, 3);
    values.siteClassification = text(kSsiBlock, 4);
    values.siteName = text(kSsiBlock, 5);
    values.specimenCd = text(kSsiBlock, 6);
    values.specimenName = text(kSsiBlock, 7);
    values.specimenDefinition = text(kSsiBlock, 8);
    for (int pathogen = 0; pathogen < 4; ++pathogen)
        values.pathogenNames[size_t(pathogen)] = text(kSsiBlock, 9 + pathogen);
    values.subcutaneousName = text(kSsiBlock, 13);
    values.anastomoticName = text(kSsiBlock, 14);
    values.residualName = text(kSsiBlock, 15);
    values.cause = text(kSsiBlock, 16);
    values.ssiFree = freeItemValuesAt(row, kSsiFreeBlock);
    return values;
}

} // namespace

const ListOutputTexts& listOutputTexts(ListOutputKind kind)
{
    return kTexts[static_cast<int>(kind)];
}

QString defaultFileName(ListOutputKind kind, const QDate& today)
{
    return listOutputTexts(kind).fileNamePrefix + today.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".xlsx");
}

ListOutputOutcome sub_output_ichiran_outputting(db::Connection& data, const SearchConditions& conditions,
                                                const QString& templatePath, const QString& target,
                                                const ListOutputProgress& progress)
{
    const MatchSet matches(data, conditions);
    const Listed records = listed(ListOutputKind::List, data, matches.size(), inMatchSet());
    if (!records.notice.isEmpty())
        return nothingToWrite(records.notice);
    Workbook workbook(templatePath, scratchFolderFor(target));
    Sheet& sheet = workbook.sheet(0);

    QSqlQuery rows =
        data.exec(QStringLiteral("SELECT F.* FROM ") + MatchSet::kTable +
                  QStringLiteral(" M JOIN Q_T_OPE_FULL F ON F.OPE_NO = M.OPE_NO ORDER BY M.SEQ"));
    const QList<FreeItemSwitch> freeItems = readFreeItemsHighestFirst(data);
    const auto freeItemColumn = [](const FreeItemSwitch& item) -> std::optional<int> {
        const std::optional<db::FreeItemCode> code = db::FreeItemCode::fromText(item.code);
        return code ? std::optional<int>(kFirstFreeItemColumn + code->index()) : std::nullopt;
    };
    // The widths of the columns, to grow a row to its wrapped text; the columns of switched-off free
    // items leave the list, so their values don't count.
    const int columns = rows.record().count();
    std::vector<std::optional<double>> widths;
    for (int column = 1; column <= columns; ++column)
        widths.emplace_back(sheet.columnWidth(column));
    for (const FreeItemSwitch& item : freeItems) {
        const std::optional<int> column = freeItemColumn(item);
        if (column && item.switchedOff && *column <= columns)
            widths[size_t(*column - 1)].reset();
    }

    qint64 written = 0;
    while (rows.next()) {
        const int row = int(written) + 2;
        int lines = 1;
        for (int column = 0; column < columns; ++column) {
            writeValue(sheet, CellRef(row, column + 1), rows.value(column));
            if (const std::optional<double> width = widths[size_t(column)])
                lines = std::max(lines, linesOf(rows.value(column), *width));
        }
        growRow(sheet, row, lines);
        if (!progress(++written, records.count))
            return cancelled(written);
    }

    // Whole columns, so that the columns right of them keep their widths and formats.
    for (const FreeItemSwitch& item : freeItems) {
        const std::optional<int> column = freeItemColumn(item);
        if (!column)
            continue;
        if (item.switchedOff)
            sheet.deleteShiftLeft(Range(CellRef(1, *column), CellRef(CellRef::kMaxRow, *column)));
        else
            sheet.setText(CellRef(1, *column), item.name);
    }
    workbook.save(target);
    return completed(written);
}

ListOutputOutcome sub_output_kanjya_outputting(db::Connection& data, const SearchConditions& conditions,
                                               const QString& templatePath, const QString& target,
                                               const ListOutputProgress& progress)
{
    const MatchSet matches(data, conditions);
    const Listed records = listed(ListOutputKind::PatientData, data, matches.size(), inMatchSet());
    if (!records.notice.isEmpty())
        return nothingToWrite(records.notice);
    const ope_sheet::FreeItemHeadings headings = readFreeItemHeadings(data);
    Workbook workbook(templatePath, scratchFolderFor(target));
    const int form = formSheetIndex(workbook);

    QSqlQuery rows = data.exec(kPatientDataStatement.arg(MatchSet::kTable));
    qint64 written = 0;
    while (rows.next()) {
        const ope_sheet::OpeSheetValues values = patientDataValuesAt(rows);
        const int position = form + 1 + int(written);
        ope_sheet::fillOpeSheet(workbook.copySheet(form, position, values.opeNo), values, headings);
        // Out of memory until the save, so that many records don't need many sheets' worth of it.
        workbook.finishSheet(position);
        if (!progress(++written, records.count))
            return cancelled(written);
    }
    workbook.deleteSheet(form);
    workbook.activateSheet(form);
    workbook.save(target);
    return completed(written);
}

ListOutputOutcome sub_output_kanbetsu_outputting(db::Connection& data, const SearchConditions& conditions,
                                                 const QString& templatePath, const QString& target,
                                                 const ListOutputProgress& progress)
{
    const MatchSet matches(data, conditions);
    const Listed records = listed(ListOutputKind::PatientWorksheet, data, matches.size(), inMatchSet());
    if (!records.notice.isEmpty())
        return nothingToWrite(records.notice);
    Workbook workbook(templatePath, scratchFolderFor(target));
    const int form = formSheetIndex(workbook);

    QSqlQuery rows =
        data.exec(QStringLiteral("SELECT * FROM ") + kPatientWorksheetView +
                  QStringLiteral(" WHERE OPE_NO IN (SELECT OPE_NO FROM ") + MatchSet::kTable + u')');
    qint64 written = 0;
    while (rows.next()) {
        // A patient ID may hold what sheet names forbid: made safe rather than refused.
        const QString name =
            workbook.freeSheetName(rows.value(1).toString() + u'_' + rows.value(0).toString());
        const int position = form + 1 + int(written);
        Sheet& sheet = workbook.copySheet(form, position, name);
        sheet.setText(CellRef::fromA1(u"B3"), rows.value(1).toString());
        std::map<int, int> linesByRow;
        for (const FormCell& cell : kPatientWorksheetCells) {
            const CellRef ref = CellRef::fromA1(QString::fromLatin1(cell.cell));
            writeValue(sheet, ref, rows.value(cell.column));
            int& lines = linesByRow.try_emplace(ref.row(), 1).first->second;
            lines = std::max(lines, linesOf(rows.value(cell.column), sheet.columnWidth(ref.column())));
        }
        for (const auto& [row, lines] : linesByRow)
            growRow(sheet, row, lines);
        workbook.finishSheet(position);
        if (!progress(++written, records.count))
            return cancelled(written);
    }
    workbook.deleteSheet(form);
    workbook.activateSheet(form);
    workbook.save(target);
    return completed(written);
}

ListOutputOutcome sub_output_byotobetsu_outputting(db::Connection& data, const SearchConditions& conditions,
                                                   const QString& templatePath, const QString& target,
                                                   const QDate& today, const ListOutputProgress& progress)
{
    const MatchSet matches(data, conditions);
    const Listed records = listed(ListOutputKind::WardWorksheet, data, matches.size(), inMatchSet());
    if (!records.notice.isEmpty())
        return nothingToWrite(records.notice);
    Workbook workbook(templatePath, scratchFolderFor(target));
    workbook.renameSheet(0, today.toString(QStringLiteral("yyyyMMdd")));
    Sheet& sheet = workbook.sheet(0);
    sheet.setText(CellRef::fromA1(u"L1"),
                  QStringLiteral("対象日：") + today.toString(QStringLiteral("yyyy/MM/dd")));

    QSqlQuery rows = data.exec(QStringLiteral("SELECT \"病棟名\", PREF_CD, \"患者名\", \"術後日数\" FROM ") +
                               kWardWorksheetView + QStringLiteral(" WHERE OPE_NO IN (SELECT OPE_NO FROM ") +
                               MatchSet::kTable + u')');
    qint64 written = 0;
    while (rows.next()) {
        const int row = kWardFirstRow + int(written);
        writeValue(sheet, CellRef(row, 1), rows.value(0));
        if (!rows.value(1).isNull())
            sheet.setText(CellRef(row, 2), rows.value(1).toString());
        writeValue(sheet, CellRef(row, 3), rows.value(2));
        // Shown as the search list shows it: the day of the operation is day 1.
        if (!rows.value(3).isNull())
            sheet.setNumber(CellRef(row, 4), rows.value(3).toDouble() + 1);
        if (!progress(++written, records.count))
            return cancelled(written);
    }

    const int lastRow = kWardFirstRow + int(written) - 1;
    const Range body(CellRef(kWardFirstRow, 1), CellRef(lastRow, 13));
    sheet.setBorder(body, spreadsheet::kDiagonals, spreadsheet::LineStyle::None);
    sheet.setBorder(
        body, spreadsheet::kOutline | spreadsheet::Edge::InsideVertical | spreadsheet::Edge::InsideHorizontal,
        spreadsheet::LineStyle::Continuous);
    sheet.setRowHeight(kWardFirstRow, lastRow, kWardRowHeight);
    workbook.save(target);
    return completed(written);
}

QString emptyOutputNotice(ListOutputKind kind, db::Connection& data, const SearchConditions& conditions)
{
    // Counted, not listed: the output lists the matches itself once a file is chosen.
    return listed(kind, data, countMatches(data, conditions), allMatchesStatement(data.engine(), conditions))
        .notice;
}

ListOutputOutcome writeListOutput(ListOutputKind kind, db::Connection& data,
                                  const SearchConditions& conditions, const QString& templatePath,
                                  const QString& target, const QDate& today,
                                  const ListOutputProgress& progress)
{
    switch (kind) {
    case ListOutputKind::List:
        return sub_output_ichiran_outputting(data, conditions, templatePath, target, progress);
    case ListOutputKind::PatientData:
        return sub_output_kanjya_outputting(data, conditions, templatePath, target, progress);
    case ListOutputKind::PatientWorksheet:
        return sub_output_kanbetsu_outputting(data, conditions, templatePath, target, progress);
    case ListOutputKind::WardWorksheet:
        return sub_output_byotobetsu_outputting(data, conditions, templatePath, target, today, progress);
    }
    throw std::logic_error("unknown list output kind");
}

} // namespace kovra::search_ope
