/*
 * Tests the workbook editor end to end: each test opens a small template, changes it through
 * Workbook and Sheet, saves it and reads the result back. The reading is mostly done by
 * WorkbookDump, an independent reader, so that a mistake made alike in writing and reading doesn't
 * go unseen. TemplateFolder gives a test its own temporary folder with template and output. Only
 * the formatting tests share a result, which is made on first use. Many tests put the Workbook in
 * an inner block, so it is gone before the output is examined.
 */
#include "SmallTemplate.h"
#include "WorkbookDump.h"
#include "spreadsheet/Error.h"
#include "spreadsheet/Sheet.h"
#include "spreadsheet/Workbook.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>
#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace kovra::spreadsheet;
using kovra::spreadsheet::test::WorkbookDump;

namespace {
// 248 is F8 in hexadecimal, so formats_data() expects this fill as "FFF8F8F8", with the alpha
// value in front.
const Rgb kSummaryGrey{248, 248, 248};

// DeleteBoth removes the second sheet and then tries the one that is left. CopyPastTheEnd asks for
// position 3 in a workbook of two sheets, where 2 would still append.
enum SheetOperation { Copy, Rename, DeleteBoth, CopyPastTheEnd };
// What happens to a sheet with rows added below the template's before the workbook is read back.
enum AddedRowsThen { Saved, SavedTwice, Finished, Copied, CopiedThenDeleted };

CellRef at(QStringView address)
{
    return CellRef::fromA1(address);
}
Range range(QStringView text)
{
    return Range::fromA1(text);
}

// A fresh folder with the small template in it.
class TemplateFolder {
public:
    // The member m_dir is built before this body runs, so the folder exists when the template is
    // written into it.
    TemplateFolder() { test::writeSmallTemplate(templatePath()); }
    QString templatePath() const { return m_dir.filePath(QStringLiteral("template.xlsx")); }
    QString outputPath() const { return m_dir.filePath(QStringLiteral("出力.xlsx")); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Hidden files are listed too, so that a temporary file left by a save shows up. Folders
    // aren't listed; tests that make some check them separately.
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

private:
    // The folder is deleted along with this object. Tests declare it before the Workbook, so the
    // workbook is destroyed first and its files still exist until then.
    QTemporaryDir m_dir;
};

// The border pattern of a statistics table on A4:F6 (and the same on A12:F14 when asked): no
// diagonals, continuous outline and lines between rows, dotted lines between columns; the last row
// shaded from B, rows of 24.73 points.
void formatTable(Sheet& sheet, int firstRow)
{
    // Three rows by six columns: a first row of 4 gives A4:F6, and 12 gives A12:F14.
    const Range table(CellRef(firstRow, 1), CellRef(firstRow + 2, 6));
    sheet.setBorder(table, kDiagonals, LineStyle::None);
    // Outline and inner lines are set in separate calls because they differ in style. A cell at
    // the rim gets both: A4 ends up with a continuous left edge and a dotted right one.
    sheet.setBorder(table, kOutline | Edge::InsideHorizontal, LineStyle::Continuous);
    sheet.setBorder(table, Edge::InsideVertical, LineStyle::Dotted);
    // The shading starts at column 2, so the first cell of the last row stays plain.
    // formats_data() checks that with A6.
    sheet.setSolidFill(Range(CellRef(firstRow + 2, 2), CellRef(firstRow + 2, 6)), kSummaryGrey);
    sheet.setRowHeight(firstRow, firstRow + 2, 24.73);
}

// The table on A4:F6, diagonals alone on D8:F8 (both; one taken off again; both taken off again),
// and a fill and a border on a template cell with its own number format and font (C1).
void formatSample(Sheet& sheet)
{
    formatTable(sheet, 4);
    sheet.setBorder(range(u"D8"), kDiagonals, LineStyle::Continuous);
    sheet.setBorder(range(u"E8"), kDiagonals, LineStyle::Continuous);
    // Taking off one diagonal must leave the other in place, so E8 keeps only the one that runs
    // down.
    sheet.setBorder(range(u"E8"), Edge::DiagonalUp, LineStyle::None);
    sheet.setBorder(range(u"F8"), kDiagonals, LineStyle::Dotted);
    // Setting and clearing both diagonals must leave F8 looking like a cell that was never given a
    // border.
    sheet.setBorder(range(u"F8"), kDiagonals, LineStyle::None);
    // C1 already has the number format 0.00 and italics from the template. Fill and border have to
    // be added to those, not put in their place.
    sheet.setSolidFill(range(u"C1"), Rgb{0x12, 0xAB, 0xEF});
    sheet.setBorder(range(u"C1"), Edge::Bottom, LineStyle::Continuous);
}
} // namespace

class WorkbookTest : public QObject {
    Q_OBJECT

private slots:
    void writtenValues_data();
    void writtenValues();
    void textsAndNumbersReadBack();
    void textsIntoATemplateWithoutTexts();
    void lastUsedRow();
    void columnWidths_data();
    void columnWidths();
    void rowsBelowTheTemplate_data();
    void rowsBelowTheTemplate();
    void formats_data();
    void formats();
    void formatsAreReused();
    void deleteShiftLeft_data();
    void deleteShiftLeft();
    void deleteShiftLeftRefusals_data();
    void deleteShiftLeftRefusals();
    void sheetPerRecord();
    void finishedSheets_data();
    void finishedSheets();
    void finishedSheetsLeaveNothingBehind_data();
    void finishedSheetsLeaveNothingBehind();
    void finishedSheetsOpenInLibreOffice();
    void copyBeforeTheActiveSheet();
    void renameSheet();
    void freeSheetNames_data();
    void freeSheetNames();
    void calculationChainDropped();
    void refusedSheetOperations_data();
    void refusedSheetOperations();
    void unreadableTemplate_data();
    void unreadableTemplate();
    void failedSave_data();
    void failedSave();
    void failedSaveKeepsExistingFile();

private:
    // Returns the dump of a template formatted by formatSample(). The first call makes it and
    // later calls reuse it, as starting the reader for each row of formats_data() would be slow.
    const WorkbookDump& formattedDump();

    // Kept as long as the dump, because formatsAreReused() opens the workbook saved in this folder
    // again.
    std::unique_ptr<TemplateFolder> m_formattedFolder;
    std::unique_ptr<WorkbookDump> m_formatted;
};

// Each row writes one cell and says what the independent reader should find there. The type is "s"
// for text and "n" for a number, and the number format and boldness show whether the cell kept its
// formatting.
void WorkbookTest::writtenValues_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QVariant>("written"); // a double is written as a number, a QString as text
    QTest::addColumn<QVariant>("read");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("numberFormat");
    QTest::addColumn<bool>("bold");

    const QString form = QStringLiteral("Sheet1");
    const QString data = QStringLiteral("Data");
    QTest::newRow("ID with leading zeros stays text")
        << form << QStringLiteral("B3") << QVariant(QStringLiteral("00012345"))
        << QVariant(QStringLiteral("00012345")) << QStringLiteral("s") << QStringLiteral("General") << false;
    QTest::newRow("text with a leading space")
        << form << QStringLiteral("B4") << QVariant(QStringLiteral(" 算定不能"))
        << QVariant(QStringLiteral(" 算定不能")) << QStringLiteral("s") << QStringLiteral("General") << false;
    QTest::newRow("text over several lines")
        << form << QStringLiteral("B7") << QVariant(QStringLiteral("一行目\n二行目"))
        << QVariant(QStringLiteral("一行目\n二行目")) << QStringLiteral("s") << QStringLiteral("General")
        << false;
    // The template has no cell D5, so its format can only come from column D, which is formatted
    // 0.0.
    QTest::newRow("new cell takes its column's format")
        << form << QStringLiteral("D5") << QVariant(12.25) << QVariant(12.25) << QStringLiteral("n")
        << QStringLiteral("0.0") << false;
    QTest::newRow("number keeps the cell's format")
        << form << QStringLiteral("C1") << QVariant(0.1) << QVariant(0.1) << QStringLiteral("n")
        << QStringLiteral("0.00") << false;
    // Two thirds has no short decimal form, so this row fails if the number is rounded on its way
    // into the file.
    QTest::newRow("unrounded rate") << form << QStringLiteral("H4") << QVariant(2.0 / 3.0)
                                    << QVariant(2.0 / 3.0) << QStringLiteral("n") << QStringLiteral("General")
                                    << false;
    // An empty text removes the value but not the cell: the boldness of A1 must survive. The
    // reader reports a cell without value as type "n".
    QTest::newRow("empty text empties, format stays")
        << form << QStringLiteral("A1") << QVariant(QString()) << QVariant() << QStringLiteral("n")
        << QStringLiteral("General") << true;
    // The cell held text before. If its old type stayed in the file, the 3 would be taken for text
    // or for an index into the shared texts.
    QTest::newRow("number over template text") << form << QStringLiteral("G2") << QVariant(3.0) << QVariant(3)
                                               << QStringLiteral("n") << QStringLiteral("General") << false;
    // B2 held =A1*2; the number must replace the formula as well as its stored result.
    QTest::newRow("number over a formula") << data << QStringLiteral("B2") << QVariant(5.0) << QVariant(5)
                                           << QStringLiteral("n") << QStringLiteral("General") << false;
    // BH1000 lies far beyond the template's rows and columns, so both the row and the cell have to
    // be made.
    QTest::newRow("text far out") << data << QStringLiteral("BH1000") << QVariant(QStringLiteral("自由記載"))
                                  << QVariant(QStringLiteral("自由記載")) << QStringLiteral("s")
                                  << QStringLiteral("General") << false;
}

void WorkbookTest::writtenValues()
{
    QFETCH(QString, sheet);
    QFETCH(QString, cell);
    QFETCH(QVariant, written);
    QFETCH(QVariant, read);
    QFETCH(QString, type);
    QFETCH(QString, numberFormat);
    QFETCH(bool, bold);

    TemplateFolder folder;
    Workbook workbook(folder.templatePath());
    const CellRef ref = CellRef::fromA1(cell);
    // The type of the QVariant picks the setter, so a row of the table must hold a double, not an
    // int, to be written as a number.
    if (written.typeId() == QMetaType::Double)
        workbook.sheet(sheet).setNumber(ref, written.toDouble());
    else
        workbook.sheet(sheet).setText(ref, written.toString());
    workbook.save(folder.outputPath());

    const WorkbookDump dump(folder.outputPath());
    // Comes before the values, because a workbook that couldn't be read gives empty answers below
    // and its reason would be lost.
    QCOMPARE(dump.problems(), QStringList());
    const QJsonObject entry = dump.cell(sheet, cell);
    QCOMPARE(dump.value(sheet, cell), read);
    QCOMPARE(entry.value(QLatin1String("type")).toString(), type);
    QCOMPARE(entry.value(QLatin1String("numberFormat")).toString(), numberFormat);
    QCOMPARE(entry.value(QLatin1String("bold")).toBool(), bold);
    // The rest of the template is as it was.
    QCOMPARE(dump.value(QStringLiteral("Sheet1"), QStringLiteral("B1")), QVariant(QStringLiteral("00123")));
    QCOMPARE(dump.value(QStringLiteral("Data"), QStringLiteral("A3")), QVariant(QStringLiteral("x")));
}

// Reads values through Sheet itself, first from the template and then from a workbook saved by
// this code. The independent reader only checks that the package is sound, since the point here is
// that a text comes back exactly as it was set.
void WorkbookTest::textsAndNumbersReadBack()
{
    TemplateFolder folder;
    {
        Workbook workbook(folder.templatePath());
        Sheet& form = workbook.sheet(QStringLiteral("Sheet1"));
        // Template cells: shared text, a number, a formula's cached value, an empty formatted cell.
        QCOMPARE(form.value(at(u"A1")), QVariant(QStringLiteral("見出し")));
        QCOMPARE(form.value(at(u"C1")), QVariant(42.0));
        // A formatted cell without value and a cell that isn't there at all (Z99, below) both read
        // as an invalid QVariant.
        QCOMPARE(workbook.sheet(1).value(at(u"A10")), QVariant());
        QCOMPARE(form.value(at(u"Z99")), QVariant());
        // Characters XML can't hold and text that looks like their escapes.
        form.setText(at(u"B8"), QStringLiteral("a\u0001b\rc"));
        // The file format writes odd characters as _xHHHH_, so this text, stored as it stands,
        // would be read back as the letter A. Its underscore has to be escaped itself.
        form.setText(at(u"B9"), QStringLiteral("_x0041_"));
        form.setNumber(at(u"B10"), -1.5e-7);
        // Neither a NaN nor a text of 32768 characters, one over the limit of a cell, can be
        // stored. Both writes go to B11, which must still be empty after the save.
        QVERIFY_THROWS_EXCEPTION(Error, form.setNumber(at(u"B11"), std::nan("")));
        QVERIFY_THROWS_EXCEPTION(Error, form.setText(at(u"B11"), QString(32768, u'x')));
        workbook.save(folder.outputPath());
    }
    QCOMPARE(WorkbookDump(folder.outputPath()).problems(), QStringList());

    Workbook saved(folder.outputPath());
    QCOMPARE(saved.sheet(0).value(at(u"B8")), QVariant(QStringLiteral("a\u0001b\rc")));
    QCOMPARE(saved.sheet(0).value(at(u"B9")), QVariant(QStringLiteral("_x0041_")));
    QCOMPARE(saved.sheet(0).value(at(u"B10")), QVariant(-1.5e-7));
    QCOMPARE(saved.sheet(0).value(at(u"B11")), QVariant());
}

void WorkbookTest::textsIntoATemplateWithoutTexts()
{
    // Written texts go into the shared string table, which such a template doesn't have.
    TemplateFolder folder;
    const QString templatePath = folder.path(QStringLiteral("numbers.xlsx"));
    test::writeTemplateWithoutTexts(templatePath);
    // Makes sure the template really lacks the table; otherwise the test would pass without
    // exercising how one is added.
    QVERIFY(!test::readEntry(templatePath, QStringLiteral("[Content_Types].xml")).contains("sharedStrings"));
    {
        Workbook workbook(templatePath);
        workbook.sheet(0).setText(at(u"B2"), QStringLiteral("記録"));
        // The same text as in B2, so the table should get one item for the two cells and a second
        // for the text with spaces: two in total, as counted below.
        workbook.sheet(0).setText(at(u"B3"), QStringLiteral("記録"));
        workbook.sheet(0).setText(at(u"B4"), QStringLiteral(" 前後に空白 "));
        workbook.save(folder.outputPath());
    }
    const WorkbookDump dump(folder.outputPath());
    QCOMPARE(dump.problems(), QStringList());
    QCOMPARE(dump.value(QStringLiteral("Sheet1"), QStringLiteral("A1")), QVariant(1));
    QCOMPARE(dump.value(QStringLiteral("Sheet1"), QStringLiteral("B3")), QVariant(QStringLiteral("記録")));
    QCOMPARE(dump.value(QStringLiteral("Sheet1"), QStringLiteral("B4")),
             QVariant(QStringLiteral(" 前後に空白 ")));
    // One item however many cells hold the text.
    QCOMPARE(test::readEntry(folder.outputPath(), QStringLiteral("xl/sharedStrings.xml")).count("<si>"), 2);
    Workbook saved(folder.outputPath());
    QCOMPARE(saved.sheet(0).value(at(u"B2")), QVariant(QStringLiteral("記録")));
}

// Columns are given by number from 1. Only cells with a value count, formulas included, and the
// answer is 0 when a column has none.
void WorkbookTest::lastUsedRow()
{
    TemplateFolder folder;
    Workbook workbook(folder.templatePath());
    Sheet& data = workbook.sheet(QStringLiteral("Data"));
    // A10 has a format but no value; B2 holds a formula.
    QCOMPARE(data.lastUsedRow(1), 3);
    QCOMPARE(data.lastUsedRow(2), 2);
    QCOMPARE(data.lastUsedRow(3), 0);
    data.setText(at(u"A12"), QStringLiteral("総合"));
    QCOMPARE(data.lastUsedRow(1), 12);
    // Emptying A12 and A3 leaves 7 in A1 as the last value, so the answer falls to 1. It has to
    // follow the present contents, not the furthest row ever written.
    data.setText(at(u"A12"), QString());
    data.setText(at(u"A3"), QString());
    QCOMPARE(data.lastUsedRow(1), 1);
}

void WorkbookTest::columnWidths_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("width");

    // libxlsxwriter adds the cell's padding (5 pixels over a digit's 7) to the widths it is given.
    QTest::newRow("A: default") << 1 << 8.43;
    // A width of 20 is 20*7+5 = 145 pixels, and 145/7 = 20.714…; cut down to a multiple of 1/256
    // that is 5302/256 = 20.7109375.
    QTest::newRow("B: its own") << 2 << 20.7109375;
    QTest::newRow("D: its own") << 4 << 9.7109375;
    QTest::newRow("E of E:F") << 5 << 15.7109375;
    // E and F share one entry in the file, so F checks that a column in the middle of a span is
    // found, not just its first one.
    QTest::newRow("F of E:F") << 6 << 15.7109375;
    QTest::newRow("G: default") << 7 << 8.43;
}

void WorkbookTest::columnWidths()
{
    QFETCH(int, column);
    QFETCH(double, width);
    TemplateFolder folder;
    Workbook workbook(folder.templatePath());
    QCOMPARE(workbook.sheet(0).columnWidth(column), width);
}

// A list fills the rows below the template's last one (Sheet1 ends at row 6); they are held apart
// from the template's rows until the sheet is written, and must come out the same whichever way it
// is written.
void WorkbookTest::rowsBelowTheTemplate_data()
{
    QTest::addColumn<int>("then");
    QTest::newRow("saved") << int(Saved);
    QTest::newRow("saved, written again, saved") << int(SavedTwice);
    QTest::newRow("finished") << int(Finished);
    QTest::newRow("copied") << int(Copied);
    QTest::newRow("copied, original deleted") << int(CopiedThenDeleted);
}

// Writes, empties, formats and shifts cells in rows 20 to 40, then takes the way named by the data
// row and saves. The expected contents are the same for each way, apart from A22, which is written
// only between two saves.
void WorkbookTest::rowsBelowTheTemplate()
{
    QFETCH(int, then);

    TemplateFolder folder;
    QString written = QStringLiteral("Sheet1");
    {
        Workbook workbook(folder.templatePath());
        Sheet& sheet = workbook.sheet(written);
        sheet.setText(at(u"A20"), QStringLiteral("二十行目"));
        sheet.setNumber(at(u"B20"), 2.5);
        sheet.setText(at(u"C20"), QStringLiteral("消す列"));
        sheet.setText(at(u"D20"), QStringLiteral("左へ"));
        sheet.setText(at(u"E20"), QStringLiteral("00123"));
        sheet.setText(at(u"A40"), QStringLiteral("消す"));
        // A cell written and then emptied must not count as used, nor come out with a value:
        // lastUsedRow(1) below is 20, not 40.
        sheet.setText(at(u"A40"), QString());
        // Row 21 gets borders but no values, so it tests that a row is written for its formatting
        // alone.
        sheet.setBorder(range(u"A21:B21"), kOutline, LineStyle::Continuous);
        sheet.setRowHeight(20, 21, 30);
        // The deleted area covers template rows and added rows at once. D moves to C and E to D:
        // "左へ" goes from D20 to C20 and "00123" from E20 to D20. In the template's rows the merged
        // E3:F3 moves to D3, checked at the end.
        sheet.deleteShiftLeft(range(u"C1:C21"));
        QCOMPARE(sheet.value(at(u"C20")), QVariant(QStringLiteral("左へ")));
        QCOMPARE(sheet.value(at(u"E20")), QVariant());
        QCOMPARE(sheet.lastUsedRow(1), 20);
        QCOMPARE(sheet.lastUsedRow(4), 20);

        switch (AddedRowsThen(then)) {
        case Saved:
            break;
        case SavedTwice:
            workbook.save(folder.outputPath());
            // Written after a first save, so the rows already saved must still be there for the
            // second one, and the new row must join them.
            sheet.setText(at(u"A22"), QStringLiteral("保存の後"));
            break;
        case Finished:
            workbook.finishSheet(0);
            break;
        case Copied:
        case CopiedThenDeleted:
            // A position equal to the sheet count appends the copy, so the original keeps index 0
            // and can be deleted by it below.
            workbook.copySheet(0, workbook.sheetCount(), QStringLiteral("写し"));
            if (then == CopiedThenDeleted)
                workbook.deleteSheet(0);
            written = QStringLiteral("写し");
            break;
        }
        workbook.save(folder.outputPath());
    }

    const WorkbookDump dump(folder.outputPath());
    QCOMPARE(dump.problems(), QStringList());
    QCOMPARE(dump.value(written, QStringLiteral("A20")), QVariant(QStringLiteral("二十行目")));
    QCOMPARE(dump.value(written, QStringLiteral("B20")), QVariant(2.5));
    QCOMPARE(dump.value(written, QStringLiteral("C20")), QVariant(QStringLiteral("左へ")));
    QCOMPARE(dump.value(written, QStringLiteral("D20")), QVariant(QStringLiteral("00123")));
    QCOMPARE(dump.value(written, QStringLiteral("E20")), QVariant());
    QCOMPARE(dump.value(written, QStringLiteral("A40")), QVariant());
    QCOMPARE(dump.value(written, QStringLiteral("A22")),
             then == SavedTwice ? QVariant(QStringLiteral("保存の後")) : QVariant());
    // The column format of D (0.0) reached the new cells, and went left with them.
    QCOMPARE(dump.cell(written, QStringLiteral("C20")).value(QLatin1String("numberFormat")).toString(),
             QStringLiteral("0.0"));
    QCOMPARE(dump.cell(written, QStringLiteral("A21")).value(QLatin1String("left")).toString(),
             QStringLiteral("thin"));
    QCOMPARE(dump.cell(written, QStringLiteral("B21")).value(QLatin1String("bottom")).toString(),
             QStringLiteral("thin"));
    // The reader keys the heights by the row number as text.
    const QJsonObject heights = dump.sheet(written).value(QLatin1String("rowHeights")).toObject();
    QCOMPARE(heights.value(QLatin1String("20")).toDouble(), 30.0);
    QCOMPARE(heights.value(QLatin1String("21")).toDouble(), 30.0);
    QCOMPARE(dump.value(written, QStringLiteral("D3")), QVariant(QStringLiteral("結合")));
}

const WorkbookDump& WorkbookTest::formattedDump()
{
    // The dump is assigned last, so if an exception cuts this short, the next call starts again
    // from the beginning.
    if (!m_formatted) {
        m_formattedFolder = std::make_unique<TemplateFolder>();
        Workbook workbook(m_formattedFolder->templatePath());
        formatSample(workbook.sheet(0));
        workbook.save(m_formattedFolder->outputPath());
        m_formatted = std::make_unique<WorkbookDump>(m_formattedFolder->outputPath());
    }
    return *m_formatted;
}

// Expected looks of single cells after formatSample(). The columns D rows expect 0.0 and C1
// expects 0.00, which shows that borders and fills leave the number format alone.
void WorkbookTest::formats_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("borders"); // left right top bottom, "-" for none
    QTest::addColumn<QString>("diagonal");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("numberFormat");

    const QString none = QStringLiteral("-");
    // A4 is a corner: left and top belong to the outline, the bottom is a line between rows, and
    // the right edge is a dotted line between columns.
    QTest::newRow("top left") << QStringLiteral("A4") << QStringLiteral("thin dotted thin thin") << none
                              << none << QStringLiteral("General");
    QTest::newRow("top, formatted column")
        << QStringLiteral("D4") << QStringLiteral("dotted dotted thin thin") << none << none
        << QStringLiteral("0.0");
    QTest::newRow("top right") << QStringLiteral("F4") << QStringLiteral("dotted thin thin thin") << none
                               << none << QStringLiteral("General");
    QTest::newRow("middle") << QStringLiteral("E5") << QStringLiteral("dotted dotted thin thin") << none
                            << none << QStringLiteral("General");
    QTest::newRow("bottom left, not shaded")
        << QStringLiteral("A6") << QStringLiteral("thin dotted thin thin") << none << none
        << QStringLiteral("General");
    QTest::newRow("bottom, shaded, formatted column")
        << QStringLiteral("D6") << QStringLiteral("dotted dotted thin thin") << none
        << QStringLiteral("FFF8F8F8") << QStringLiteral("0.0");
    QTest::newRow("bottom right, shaded") << QStringLiteral("F6") << QStringLiteral("dotted thin thin thin")
                                          << none << QStringLiteral("FFF8F8F8") << QStringLiteral("General");
    QTest::newRow("outside the table")
        << QStringLiteral("G4") << QStringLiteral("- - - -") << none << none << QStringLiteral("General");
    QTest::newRow("both diagonals") << QStringLiteral("D8") << QStringLiteral("- - - -")
                                    << QStringLiteral("thin up down") << none << QStringLiteral("0.0");
    QTest::newRow("one diagonal left") << QStringLiteral("E8") << QStringLiteral("- - - -")
                                       << QStringLiteral("thin down") << none << QStringLiteral("General");
    // The clearing must also switch off the directions, as a leftover flag would show as "- up" or
    // "- down" in the comparison.
    QTest::newRow("diagonals taken off")
        << QStringLiteral("F8") << QStringLiteral("- - - -") << none << none << QStringLiteral("General");
    QTest::newRow("template format kept") << QStringLiteral("C1") << QStringLiteral("- - - thin") << none
                                          << QStringLiteral("FF12ABEF") << QStringLiteral("0.00");
}

void WorkbookTest::formats()
{
    QFETCH(QString, cell);
    QFETCH(QString, borders);
    QFETCH(QString, diagonal);
    QFETCH(QString, fill);
    QFETCH(QString, numberFormat);

    const WorkbookDump& dump = formattedDump();
    QCOMPARE(dump.problems(), QStringList());
    const QJsonObject entry = dump.cell(QStringLiteral("Sheet1"), cell);
    // An edge without a line is null or missing in the dump, and both turn into "-". The four
    // edges joined by spaces then compare with one string of the table.
    const auto styleOf = [&](const char* key) {
        const QJsonValue style = entry.value(QLatin1String(key));
        return style.isString() ? style.toString() : QStringLiteral("-");
    };
    QCOMPARE(QStringList({styleOf("left"), styleOf("right"), styleOf("top"), styleOf("bottom")}).join(u' '),
             borders);
    // Style and directions are put into one text: D8 gives "thin up down", and E8, with one
    // diagonal taken off, "thin down".
    QString diagonals = styleOf("diagonal");
    if (entry.value(QLatin1String("diagonalUp")).toBool())
        diagonals += QStringLiteral(" up");
    if (entry.value(QLatin1String("diagonalDown")).toBool())
        diagonals += QStringLiteral(" down");
    QCOMPARE(diagonals, diagonal);
    // The fill pattern goes in front of the colour, so a right colour under another pattern than
    // "solid" still fails.
    QCOMPARE(entry.value(QLatin1String("fill")).isString()
                 ? QStringLiteral("%1 %2").arg(styleOf("fill"), styleOf("fillColour"))
                 : QStringLiteral("-"),
             fill == QStringLiteral("-") ? fill : QStringLiteral("solid ") + fill);
    // A cell without any format isn't listed.
    QCOMPARE(entry.value(QLatin1String("numberFormat")).toString(QStringLiteral("General")), numberFormat);
    // C1 is the template's own formatted cell, so its font and value are checked here in addition
    // to the border and fill.
    if (cell == QStringLiteral("C1")) {
        QVERIFY(entry.value(QLatin1String("italic")).toBool());
        QCOMPARE(entry.value(QLatin1String("value")).toDouble(), 42.0);
    }

    const QJsonObject heights =
        dump.sheet(QStringLiteral("Sheet1")).value(QLatin1String("rowHeights")).toObject();
    // The heights don't depend on the data row, but checking them again costs nothing, as the dump
    // is kept. Row 7 shows that the height stops where the table does.
    for (const char* row : {"4", "5", "6"})
        QCOMPARE(heights.value(QLatin1String(row)).toDouble(), 24.73);
    QVERIFY(!heights.contains(QLatin1String("7")));
}

// Compares the number of cell formats in the saved file, which would grow without limit if each
// call added formats of its own. Three cases follow: the same formatting on a saved workbook, a
// second table in one run, and a change that has no effect.
void WorkbookTest::formatsAreReused()
{
    // Has to come first, since this call also creates m_formattedFolder, which is opened below.
    const WorkbookDump& once = formattedDump();
    TemplateFolder folder;
    // The same formatting again on the saved workbook finds every format it needs there.
    {
        Workbook workbook(m_formattedFolder->outputPath());
        formatSample(workbook.sheet(0));
        workbook.save(folder.outputPath());
    }
    QCOMPARE(WorkbookDump(folder.outputPath()).cellFormatCount(), once.cellFormatCount());

    // A second table in the same run needs no format the first didn't already add.
    {
        Workbook workbook(folder.templatePath());
        formatSample(workbook.sheet(0));
        // Row 12 gives a table of the same shape on A12:F14, so each of its cells has a
        // counterpart eight rows up: F14 must look exactly like F6.
        formatTable(workbook.sheet(0), 12);
        workbook.save(folder.outputPath());
    }
    const WorkbookDump twice(folder.outputPath());
    QCOMPARE(twice.problems(), QStringList());
    QCOMPARE(twice.cellFormatCount(), once.cellFormatCount());
    QCOMPARE(twice.cell(QStringLiteral("Sheet1"), QStringLiteral("F14")),
             once.cell(QStringLiteral("Sheet1"), QStringLiteral("F6")));

    // Formatting that changes nothing adds nothing.
    {
        Workbook workbook(folder.templatePath());
        // Takes lines off cells that have none. The area is empty and crosses the formatted column
        // D, so it also shows that no format is added just for touching such cells.
        workbook.sheet(0).setBorder(range(u"A20:M30"), kDiagonals | kOutline, LineStyle::None);
        workbook.save(folder.outputPath());
    }
    QCOMPARE(WorkbookDump(folder.outputPath()).cellFormatCount(),
             WorkbookDump(folder.templatePath()).cellFormatCount());
}

void WorkbookTest::deleteShiftLeft_data()
{
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QStringList>("merged");
    // "5-6:E" stands for columns 5 to 6 with the width the template gives column E.
    QTest::addColumn<QStringList>("widths"); // columns, and the template column whose width they have

    // Row 1 to the last row, as the list output deletes a column it doesn't show: cells move, widths
    // stay with their places.
    QTest::newRow("cells of two columns")
        << QStringLiteral("C1:D3") << QStringList{QStringLiteral("B5:C6"), QStringLiteral("C3:D3")}
        << QStringList{QStringLiteral("2-2:B"), QStringLiteral("4-4:D"), QStringLiteral("5-6:E")};
    // Whole columns take their widths and formats along.
    QTest::newRow("whole columns") << QStringLiteral("C:D")
                                   << QStringList{QStringLiteral("B5:B6"), QStringLiteral("C3:D3")}
                                   << QStringList{QStringLiteral("2-2:B"), QStringLiteral("3-4:E")};
}

// The cell checks hold for both data rows, as rows 1 to 3 lose the same two columns either way:
// "右" moves from G2 to E2, and 42 in C1 is gone. Merged areas and widths are where the two differ.
void WorkbookTest::deleteShiftLeft()
{
    QFETCH(QString, deleted);
    QFETCH(QStringList, merged);
    QFETCH(QStringList, widths);

    TemplateFolder folder;
    {
        Workbook workbook(folder.templatePath());
        workbook.sheet(0).deleteShiftLeft(Range::fromA1(deleted));
        workbook.save(folder.outputPath());
    }
    const WorkbookDump dump(folder.outputPath());
    QCOMPARE(dump.problems(), QStringList());
    const QString form = QStringLiteral("Sheet1");
    QCOMPARE(dump.value(form, QStringLiteral("E2")), QVariant(QStringLiteral("右")));
    QCOMPARE(dump.value(form, QStringLiteral("G2")), QVariant());
    QCOMPARE(dump.value(form, QStringLiteral("C3")), QVariant(QStringLiteral("結合")));
    QCOMPARE(dump.value(form, QStringLiteral("C1")), QVariant());
    QCOMPARE(dump.value(form, QStringLiteral("B1")), QVariant(QStringLiteral("00123")));

    QStringList merges;
    for (const QJsonValue merge : dump.sheet(form).value(QLatin1String("merged")).toArray())
        merges << merge.toString();
    QCOMPARE(merges, merged);
    // Writes each width entry as "first-last:width", in the order of the dump, so that the
    // template's and the result's entries can be compared as text.
    const auto columnWidths = [&](const WorkbookDump& workbook) {
        QStringList result;
        for (const QJsonValue column : workbook.sheet(form).value(QLatin1String("columnWidths")).toArray()) {
            const QJsonObject entry = column.toObject();
            result << QStringLiteral("%1-%2:%3")
                          .arg(entry.value(QLatin1String("min")).toInt())
                          .arg(entry.value(QLatin1String("max")).toInt())
                          .arg(entry.value(QLatin1String("width")).toDouble());
        }
        return result;
    };
    // The template's widths: B, D, E:F.
    const QStringList templateWidths = columnWidths(WorkbookDump(folder.templatePath()));
    // The entries are taken by index below, so their number is settled first.
    QCOMPARE(templateWidths.size(), 3);
    const QHash<QString, QString> widthOf{{QStringLiteral("B"), templateWidths[0].section(u':', 1)},
                                          {QStringLiteral("D"), templateWidths[1].section(u':', 1)},
                                          {QStringLiteral("E"), templateWidths[2].section(u':', 1)}};
    QStringList expectedWidths;
    // The part before the colon is kept and the letter after it is replaced by the template's
    // width for that column: "3-4:E" becomes "3-4:" and the width of E.
    for (const QString& width : widths)
        expectedWidths << width.section(u':', 0, 0) + u':' + widthOf.value(width.section(u':', 1));
    QCOMPARE(columnWidths(dump), expectedWidths);
}

void WorkbookTest::deleteShiftLeftRefusals_data()
{
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("unmovedCell");

    // The area reaches down to row 5, but the merged B5:C6 goes on to row 6. Shifting row 5 alone
    // would tear it apart.
    QTest::newRow("merged area reaching below the rows")
        << 0 << QStringLiteral("A1:A5") << QStringLiteral("G2");
    // On the sheet "Data", the formula in B2 would have to move into A2.
    QTest::newRow("a formula would move") << 1 << QStringLiteral("A2") << QStringLiteral("B2");
}

// A refusal must come before anything is changed. The value of one cell that would have moved is
// compared before and after, and the workbook must still save soundly afterwards.
void WorkbookTest::deleteShiftLeftRefusals()
{
    QFETCH(int, sheet);
    QFETCH(QString, deleted);
    QFETCH(QString, unmovedCell);

    TemplateFolder folder;
    Workbook workbook(folder.templatePath());
    Sheet& target = workbook.sheet(sheet);
    const CellRef unmoved = CellRef::fromA1(unmovedCell);
    const QVariant before = target.value(unmoved);
    QVERIFY_THROWS_EXCEPTION(Error, target.deleteShiftLeft(Range::fromA1(deleted)));
    QCOMPARE(target.value(unmoved), before);
    workbook.save(folder.outputPath());
    const WorkbookDump dump(folder.outputPath());
    QCOMPARE(dump.problems(), QStringList());
    // Sheet1 is looked at in both cases, so this also shows that neither refused call dropped a
    // merged area there.
    QCOMPARE(dump.sheet(QStringLiteral("Sheet1")).value(QLatin1String("merged")).toArray().size(), 2);
}

void WorkbookTest::sheetPerRecord()
{
    // One copy of the form per record, each after the one added last; then the form goes.
    TemplateFolder folder;
    Workbook workbook(folder.templatePath());
    const int form = workbook.sheetIndex(QStringLiteral("Sheet1"));
    int position = form;
    for (const QString& record : {QStringLiteral("101"), QStringLiteral("102")}) {
        // The position is raised before each copy: the form is at 0, so "101" goes to 1 and "102"
        // to 2, in front of "Data". The form itself doesn't move, so its index stays right.
        Sheet& copy = workbook.copySheet(form, ++position, record);
        copy.setText(at(u"B3"), QStringLiteral("000") + record);
    }
    // This first save leaves the form in. Saving must not use the workbook up: the deletion and
    // the second save follow on the same object and write over the same file.
    workbook.save(folder.outputPath());
    workbook.deleteSheet(workbook.sheetIndex(QStringLiteral("Sheet1")));
    workbook.save(folder.outputPath());

    const WorkbookDump dump(folder.outputPath());
    QCOMPARE(dump.problems(), QStringList());
    QCOMPARE(dump.sheetNames(),
             (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("Data")}));
    for (const QString& record : {QStringLiteral("101"), QStringLiteral("102")}) {
        QCOMPARE(dump.value(record, QStringLiteral("B3")), QVariant(QStringLiteral("000") + record));
        QCOMPARE(dump.value(record, QStringLiteral("A1")), QVariant(QStringLiteral("見出し")));
        QVERIFY(dump.cell(record, QStringLiteral("A1")).value(QLatin1String("bold")).toBool());
        QCOMPARE(dump.sheet(record).value(QLatin1String("merged")).toArray().size(), 2);
    }
    // Each copy has a drawing of its own, on the one picture; the form's drawing went with it.
    QCOMPARE(dump.parts().filter(QStringLiteral("xl/drawings/drawing")).size(), 2);
    QCOMPARE(dump.parts().filter(QStringLiteral("xl/media/")).size(), 1);
    // Each copy has a print area of its own; the workbook-level name pointed at the deleted sheet.
    QCOMPARE(dump.definedNames(), (QStringList{QStringLiteral("Total=#REF!$C$1"),
                                               QStringLiteral("_xlnm.Print_Area@0='101'!$A$1:$H$10"),
                                               QStringLiteral("_xlnm.Print_Area@1='102'!$A$1:$H$10")}));
    // The form was the active sheet: the first remaining sheet takes over, and it alone is selected.
    QCOMPARE(dump.activeSheet(), 0);
    QVERIFY(dump.sheet(QStringLiteral("101")).value(QLatin1String("selected")).toBool());
    QVERIFY(!dump.sheet(QStringLiteral("102")).value(QLatin1String("selected")).toBool());
    QVERIFY(!dump.sheet(QStringLiteral("Data")).value(QLatin1String("selected")).toBool());
}

void WorkbookTest::finishedSheets_data()
{
    // The records are counted from 0, as indexes into the list of names in finishedSheets().
    QTest::addColumn<QList<int>>("finished"); // the records whose copy is handed over once filled
    QTest::addColumn<bool>("writtenAfterFinishing");
    QTest::addColumn<bool>("savedBeforeDeletingTheForm");

    QTest::newRow("each copy finished once filled") << QList<int>{0, 1, 2} << false << false;
    QTest::newRow("one copy of three finished") << QList<int>{1} << false << false;
    QTest::newRow("finished copies written to again") << QList<int>{0, 1, 2} << true << false;
    QTest::newRow("saved, form deleted, saved again") << QList<int>{0, 1, 2} << false << true;
}

// Runs the work of sheetPerRecord() with three records, handing some or all copies to
// finishSheet() on the way. The saved workbook must not show which sheets were finished, so one
// set of expectations serves for the data rows, with B4 as the only difference.
void WorkbookTest::finishedSheets()
{
    QFETCH(QList<int>, finished);
    QFETCH(bool, writtenAfterFinishing);
    QFETCH(bool, savedBeforeDeletingTheForm);

    const QStringList records{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")};
    TemplateFolder folder;
    {
        Workbook workbook(folder.templatePath());
        const int form = workbook.sheetIndex(QStringLiteral("Sheet1"));
        int position = form;
        for (int record = 0; record < records.size(); ++record) {
            Sheet& copy = workbook.copySheet(form, ++position, records[record]);
            copy.setText(at(u"B3"), QStringLiteral("000") + records[record]);
            copy.setNumber(at(u"D5"), record + 0.5);
            // The copy is finished while the form is still needed for the next copy, so finishing
            // one sheet must not disturb the one it was copied from.
            if (finished.contains(record))
                workbook.finishSheet(position);
        }
        if (writtenAfterFinishing) {
            for (int record = 0; record < records.size(); ++record) {
                Sheet& copy = workbook.sheet(records[record]);
                // Reading comes before writing, to show that a finished sheet gives back its
                // contents and not just accepts new ones.
                QCOMPARE(copy.value(at(u"B3")), QVariant(QStringLiteral("000") + records[record]));
                copy.setText(at(u"B4"), QStringLiteral("追記 ") + records[record]);
            }
        }
        // With this save the form is written once and then deleted, so the second save must leave
        // out a sheet that the first one contained.
        if (savedBeforeDeletingTheForm)
            workbook.save(folder.outputPath());
        workbook.deleteSheet(workbook.sheetIndex(QStringLiteral("Sheet1")));
        workbook.save(folder.outputPath());
    }

    const WorkbookDump dump(folder.outputPath());
    QCOMPARE(dump.problems(), QStringList());
    QCOMPARE(dump.sheetNames(), records + QStringList{QStringLiteral("Data")});
    for (int record = 0; record < records.size(); ++record) {
        const QString& name = records[record];
        QCOMPARE(dump.value(name, QStringLiteral("B3")), QVariant(QStringLiteral("000") + name));
        // D5 takes its 0.0 from the format of column D, which the copy got from the form. The
        // values 0.5, 1.5 and 2.5 tell the records apart.
        QCOMPARE(dump.value(name, QStringLiteral("D5")), QVariant(record + 0.5));
        QCOMPARE(dump.cell(name, QStringLiteral("D5")).value(QLatin1String("numberFormat")).toString(),
                 QStringLiteral("0.0"));
        QCOMPARE(dump.value(name, QStringLiteral("B4")),
                 writtenAfterFinishing ? QVariant(QStringLiteral("追記 ") + name) : QVariant());
        QVERIFY(dump.cell(name, QStringLiteral("A1")).value(QLatin1String("bold")).toBool());
        QCOMPARE(dump.sheet(name).value(QLatin1String("merged")).toArray().size(), 2);
        // The form was the active sheet: the first copy takes over, and it alone is selected.
        QCOMPARE(dump.sheet(name).value(QLatin1String("selected")).toBool(), record == 0);
    }
    QCOMPARE(dump.activeSheet(), 0);
    QCOMPARE(dump.value(QStringLiteral("Data"), QStringLiteral("A3")), QVariant(QStringLiteral("x")));
    QCOMPARE(dump.definedNames(), (QStringList{QStringLiteral("Total=#REF!$C$1"),
                                               QStringLiteral("_xlnm.Print_Area@0='101'!$A$1:$H$10"),
                                               QStringLiteral("_xlnm.Print_Area@1='102'!$A$1:$H$10"),
                                               QStringLiteral("_xlnm.Print_Area@2='103'!$A$1:$H$10")}));
    // Three copies and "Data" make four sheets; the form's own part must be gone. Only the copies
    // have a picture, hence three drawings.
    QCOMPARE(dump.parts().filter(QStringLiteral("xl/worksheets/sheet")).size(), 4);
    QCOMPARE(dump.parts().filter(QStringLiteral("xl/drawings/drawing")).size(), 3);
}

void WorkbookTest::finishedSheetsLeaveNothingBehind_data()
{
    QTest::addColumn<QString>("target"); // empty: never saved, as when the user cancels

    QTest::newRow("cancelled") << QString();
    QTest::newRow("save into a missing folder") << QStringLiteral("missing/出力.xlsx");
    QTest::newRow("save onto a folder") << QStringLiteral("folder");
}

// Finished sheets are kept in files until the workbook is saved. This test points the temporary
// folder at one of its own, so it can see that the files appear there and are gone once the
// workbook is destroyed, whether it was never saved or the save failed.
void WorkbookTest::finishedSheetsLeaveNothingBehind()
{
    QFETCH(QString, target);

    TemplateFolder folder;
    QVERIFY(QDir(folder.path(QString())).mkdir(QStringLiteral("folder")));
    QVERIFY(QDir(folder.path(QString())).mkdir(QStringLiteral("temp")));
    const QDir temp(folder.path(QStringLiteral("temp")));
    const QByteArray systemTemp = qgetenv("TMPDIR");
    // Has to be set before the workbook is opened, so that its temporary files go where the test
    // looks for them.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    // Failed checks return from the function at once, so the restoring is tied to the scope;
    // otherwise later tests would inherit a folder that no longer exists.
    const auto restoreTemp = qScopeGuard([&] {
        if (systemTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", systemTemp);
    });
    const QStringList filesBefore = folder.files();
    {
        Workbook workbook(folder.templatePath());
        for (int record = 1; record <= 3; ++record) {
            workbook.copySheet(0, record, QString::number(record)).setText(at(u"B3"), QStringLiteral("記録"));
            workbook.finishSheet(record);
        }
        // The finished sheets wait outside memory.
        QCOMPARE(temp.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
        if (!target.isEmpty()) {
            const QString path = folder.path(target);
            QVERIFY_THROWS_EXCEPTION(Error, workbook.save(path));
        }
    }
    // Checked after the inner block, since cleaning up is the work of the workbook's destructor.
    // The failed save must not have created the missing folder or put anything into the existing
    // one either.
    QCOMPARE(folder.files(), filesBefore);
    QVERIFY(temp.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    QVERIFY(QDir(folder.path(QStringLiteral("folder"))).isEmpty());
    QVERIFY(!QFileInfo::exists(folder.path(QStringLiteral("missing"))));
}

// Converts a workbook with twenty finished copies in LibreOffice, as a second independent reader.
// The test is skipped where the program isn't installed.
void WorkbookTest::finishedSheetsOpenInLibreOffice()
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    TemplateFolder folder;
    {
        Workbook workbook(folder.templatePath());
        for (int record = 1; record <= 20; ++record) {
            workbook.copySheet(0, record, QString::number(record))
                .setText(at(u"B3"), QStringLiteral("記録%1").arg(record));
            workbook.finishSheet(record);
        }
        // Without the form, copy 1 becomes the first and active sheet, so its text is the one to
        // look for in the result.
        workbook.deleteSheet(0);
        workbook.save(folder.outputPath());
    }
    // LibreOffice writes the active sheet, the first copy, as UTF-8 text; a workbook it can't read
    // converts to nothing.
    QProcess conversion;
    // The profile folder of its own keeps the run apart from the user's settings and from a
    // LibreOffice that is already open. The arguments go to the program as a list, without a
    // shell, so the spaces in the filter's name need no quoting.
    conversion.start(
        office, {QStringLiteral("-env:UserInstallation=file://") + folder.path(QStringLiteral("profile")),
                 QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                 QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"),
                 folder.path(QStringLiteral("csv")), folder.outputPath()});
    QVERIFY(conversion.waitForFinished(180000));
    QFile csv(folder.path(QStringLiteral("csv/出力.csv")));
    // Whether the file exists decides, not the exit code; the program's error output is shown when
    // it doesn't.
    QVERIFY2(csv.open(QIODevice::ReadOnly),
             qPrintable(QString::fromLocal8Bit(conversion.readAllStandardError())));
    QVERIFY(QString::fromUtf8(csv.readAll()).contains(QStringLiteral("記録1")));
}

void WorkbookTest::copyBeforeTheActiveSheet()
{
    // The template's first sheet is the active one, which its workbook view doesn't spell out.
    TemplateFolder folder;
    {
        Workbook workbook(folder.templatePath());
        // Copies "Data" to the very front, so Sheet1 moves from 0 to 1. The active sheet and the
        // print area are both kept by position, and both have to move with it.
        workbook.copySheet(1, 0, QStringLiteral("先頭"));
        workbook.save(folder.outputPath());
    }
    const WorkbookDump dump(folder.outputPath());
    QCOMPARE(dump.problems(), QStringList());
    QCOMPARE(dump.sheetNames(),
             (QStringList{QStringLiteral("先頭"), QStringLiteral("Sheet1"), QStringLiteral("Data")}));
    QCOMPARE(dump.activeSheet(), 1);
    QVERIFY(dump.sheet(QStringLiteral("Sheet1")).value(QLatin1String("selected")).toBool());
    QVERIFY(!dump.sheet(QStringLiteral("先頭")).value(QLatin1String("selected")).toBool());
    // The formula refers to a cell without naming a sheet, so the copy keeps it word for word.
    QCOMPARE(dump.value(QStringLiteral("先頭"), QStringLiteral("B2")), QVariant(QStringLiteral("=A1*2")));
    // The print area stays with the form.
    QCOMPARE(dump.definedNames(), (QStringList{QStringLiteral("Total=Sheet1!$C$1"),
                                               QStringLiteral("_xlnm.Print_Area@1=Sheet1!$A$1:$H$10")}));
}

// Renames both sheets and checks that names which refer to them follow. A name made of digits
// needs quotes in a reference: Sheet1!$C$1 becomes '20250410'!$C$1.
void WorkbookTest::renameSheet()
{
    TemplateFolder folder;
    {
        Workbook workbook(folder.templatePath());
        workbook.renameSheet(0, QStringLiteral("20250410"));
        QCOMPARE(workbook.sheetName(0), QStringLiteral("20250410"));
        // The old name must be free at once, before the save; -1 means that no sheet has it.
        QCOMPARE(workbook.sheetIndex(QStringLiteral("Sheet1")), -1);
        // Another case of the same name is the same sheet.
        workbook.renameSheet(1, QStringLiteral("DATA"));
        workbook.save(folder.outputPath());
    }
    const WorkbookDump dump(folder.outputPath());
    QCOMPARE(dump.problems(), QStringList());
    QCOMPARE(dump.sheetNames(), (QStringList{QStringLiteral("20250410"), QStringLiteral("DATA")}));
    QCOMPARE(dump.definedNames(), (QStringList{QStringLiteral("Total='20250410'!$C$1"),
                                               QStringLiteral("_xlnm.Print_Area@0='20250410'!$A$1:$H$10")}));
    QCOMPARE(dump.value(QStringLiteral("20250410"), QStringLiteral("B1")), QVariant(QStringLiteral("00123")));
}

void WorkbookTest::freeSheetNames_data()
{
    QTest::addColumn<QStringList>("added"); // copies of the first sheet, each under the free name
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("free name kept") << QStringList{QStringLiteral("0001_1")}
                                    << QStringList{QStringLiteral("0001_1")};
    QTest::newRow("forbidden characters replaced")
        << QStringList{QStringLiteral("A:B/C_2")} << QStringList{QStringLiteral("A_B_C_2")};
    // "data" collides with the template's "Data", as case doesn't count. "A:B" becomes "A_B" and
    // is free; "A/B" becomes the same name, which by then is taken, so it gets a number.
    QTest::newRow("taken names numbered, any case")
        << QStringList{QStringLiteral("data"), QStringLiteral("A:B"), QStringLiteral("A/B")}
        << QStringList{QStringLiteral("data (2)"), QStringLiteral("A_B"), QStringLiteral("A_B (2)")};
    const QString longId(30, u'7');
    // With 30 digits and "_1" the name has 32 characters and is cut to 31, which drops the record
    // number. The second and third then collide with the first; 27 digits and the four characters
    // of " (2)" make 31 again.
    QTest::newRow("numbered within 31 characters")
        << QStringList{longId + QStringLiteral("_1"), longId + QStringLiteral("_2"),
                       longId + QStringLiteral("_3")}
        << QStringList{longId + u'_', QString(27, u'7') + QStringLiteral(" (2)"),
                       QString(27, u'7') + QStringLiteral(" (3)")};
}

// Sheets named after data (a patient ID and record number) are made safe and unique rather than
// refused.
void WorkbookTest::freeSheetNames()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, expected);
    TemplateFolder folder;
    Workbook workbook(folder.templatePath());
    QStringList names;
    for (const QString& wanted : added) {
        names << workbook.freeSheetName(wanted);
        // Each name is used before the next is asked for. freeSheetName() can only avoid names
        // that sheets of the workbook already have.
        workbook.copySheet(0, workbook.sheetCount(), names.constLast());
    }
    QCOMPARE(names, expected);
}

void WorkbookTest::calculationChainDropped()
{
    // As a spreadsheet program saves a workbook with formulas: a calculation chain that lists the
    // formula cells by sheet id, which deleting a sheet would leave pointing at the wrong sheets.
    TemplateFolder folder;
    const QString path = folder.templatePath();
    const QString relationships = QStringLiteral("xl/_rels/workbook.xml.rels");
    const QString contentTypes = QStringLiteral("[Content_Types].xml");
    // A new part of a package has to be entered in three places: the archive itself, the
    // relationships of the workbook and the content types. With one of them left out, the template
    // would already be unsound before the test starts.
    test::replaceEntry(path, QStringLiteral("xl/calcChain.xml"),
                       "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                       "<c r=\"B2\" i=\"2\"/></calcChain>");
    // The entry is put in before the closing tag of the existing list. Its id, rId9, must not be
    // one the template already uses.
    test::replaceEntry(
        path, relationships,
        test::readEntry(path, relationships)
            .replace("</Relationships>",
                     "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                     "2006/relationships/calcChain\" Target=\"calcChain.xml\"/></Relationships>"));
    test::replaceEntry(
        path, contentTypes,
        test::readEntry(path, contentTypes)
            .replace("</Types>",
                     "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/"
                     "vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/></Types>"));
    // Makes sure the chain is in the template, as its absence at the end would otherwise prove
    // nothing.
    QVERIFY(WorkbookDump(path).parts().contains(QStringLiteral("xl/calcChain.xml")));

    Workbook workbook(path);
    workbook.deleteSheet(0);
    workbook.save(folder.outputPath());
    const WorkbookDump dump(folder.outputPath());
    QCOMPARE(dump.problems(), QStringList());
    QVERIFY(!dump.parts().contains(QStringLiteral("xl/calcChain.xml")));
    // The deleted sheet's part has to leave the package too, not just its entry in the workbook.
    // The remaining sheet keeps its formula, though the chain that listed it is gone.
    QVERIFY(!dump.parts().contains(QStringLiteral("xl/worksheets/sheet1.xml")));
    QCOMPARE(dump.sheetNames(), QStringList{QStringLiteral("Data")});
    QCOMPARE(dump.value(QStringLiteral("Data"), QStringLiteral("B2")), QVariant(QStringLiteral("=A1*2")));
}

void WorkbookTest::refusedSheetOperations_data()
{
    // The operation is an enum value passed as an int. The index is the sheet it works on; the
    // name is not used for deleting.
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");

    QTest::newRow("copy under a name taken, other case") << int(Copy) << 0 << QStringLiteral("DATA");
    QTest::newRow("copy under a refused name") << int(Copy) << 0 << QStringLiteral("2025/04/10");
    // The workbook has two sheets, so position 2 would append and 3 would leave a gap.
    QTest::newRow("copy past the last sheet") << int(CopyPastTheEnd) << 0 << QStringLiteral("new");
    QTest::newRow("rename to a name taken") << int(Rename) << 1 << QStringLiteral("sheet1");
    QTest::newRow("rename to a refused name") << int(Rename) << 1 << QString(32, u'x');
    // The indexes run from 0 to 1, so 2 is the first one without a sheet.
    QTest::newRow("rename a sheet that isn't there") << int(Rename) << 2 << QStringLiteral("new");
    QTest::newRow("delete the last sheet") << int(DeleteBoth) << 0 << QString();
}

// Tries one operation that must throw, then checks that the names and their order are unchanged,
// both in memory and in a file saved afterwards.
void WorkbookTest::refusedSheetOperations()
{
    QFETCH(int, operation);
    QFETCH(int, index);
    QFETCH(QString, name);

    TemplateFolder folder;
    Workbook workbook(folder.templatePath());
    const auto names = [&] {
        QStringList result;
        for (int sheet = 0; sheet < workbook.sheetCount(); ++sheet)
            result << workbook.sheetName(sheet);
        return result;
    };
    QStringList before = names();
    switch (SheetOperation(operation)) {
    case Copy:
        QVERIFY_THROWS_EXCEPTION(Error, workbook.copySheet(index, 1, name));
        break;
    case Rename:
        QVERIFY_THROWS_EXCEPTION(Error, workbook.renameSheet(index, name));
        break;
    case DeleteBoth:
        workbook.deleteSheet(1);
        // The first deletion is allowed, so the list to compare with is taken again after it. One
        // sheet is left, and a workbook needs at least one.
        before = names();
        QVERIFY_THROWS_EXCEPTION(Error, workbook.deleteSheet(index));
        break;
    case CopyPastTheEnd:
        QVERIFY_THROWS_EXCEPTION(Error, workbook.copySheet(index, 3, name));
        break;
    }
    QCOMPARE(names(), before);
    workbook.save(folder.outputPath());
    const WorkbookDump dump(folder.outputPath());
    QCOMPARE(dump.problems(), QStringList());
    QCOMPARE(dump.sheetNames(), before);
}

void WorkbookTest::unreadableTemplate_data()
{
    // The damage is a keyword that unreadableTemplate() turns into a broken file; the reason is a
    // piece of text the message must contain.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << QStringLiteral("missing") << QString();
    QTest::newRow("not an archive") << QStringLiteral("text") << QStringLiteral("ZIP");
    QTest::newRow("cut short") << QStringLiteral("truncated") << QStringLiteral("ZIP");
    QTest::newRow("sheet XML broken")
        << QStringLiteral("sheet") << QStringLiteral("xl/worksheets/sheet1.xml");
    QTest::newRow("no workbook part") << QStringLiteral("relationships") << QStringLiteral("ブックの本体");
}

// Opening has to fail with an Error whose message starts with the path of the file, so that a user
// can tell which template is meant. The damaged file gets a name of its own beside the intact
// template.
void WorkbookTest::unreadableTemplate()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);

    TemplateFolder folder;
    const QString path = folder.path(QStringLiteral("damaged.xlsx"));
    // For "missing" neither branch does anything, so the path simply has no file.
    if (damage == QStringLiteral("text")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("OPE_NO,PREF_CD\n");
    } else if (damage != QStringLiteral("missing")) {
        QVERIFY(QFile::copy(folder.templatePath(), path));
        if (damage == QStringLiteral("truncated")) {
            // A ZIP archive has its directory at the end, so half of the file can't be opened as
            // an archive at all.
            QVERIFY(QFile::resize(path, QFileInfo(path).size() / 2));
        } else if (damage == QStringLiteral("sheet")) {
            test::replaceEntry(path, QStringLiteral("xl/worksheets/sheet1.xml"),
                               "<worksheet><sheetData><row>");
        } else {
            // The last case, "relationships": the list is valid XML but empty, so nothing leads
            // from the package to its workbook part, though that part is still there.
            test::replaceEntry(
                path, QStringLiteral("_rels/.rels"),
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
        }
    }

    try {
        Workbook workbook(path);
        // Reached only if no exception came; it fails the test and returns.
        QFAIL("the template opened");
    } catch (const Error& error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("ブックを開けません: ") +
                                            QDir::toNativeSeparators(path)),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
    }
}

void WorkbookTest::failedSave_data()
{
    QTest::addColumn<QString>("target");

    QTest::newRow("folder missing") << QStringLiteral("missing/出力.xlsx");
    QTest::newRow("target is a folder") << QStringLiteral("folder");
    QTest::newRow("read-only folder") << QStringLiteral("read-only/出力.xlsx");
}

// Saves to three targets that can't be written and checks that the message names the path and that
// no file or folder is left over. The two folders are made for each case, so the checks at the end
// are the same throughout.
void WorkbookTest::failedSave()
{
    QFETCH(QString, target);

    TemplateFolder folder;
    QVERIFY(QDir(folder.path(QString())).mkdir(QStringLiteral("folder")));
    QVERIFY(QDir(folder.path(QString())).mkdir(QStringLiteral("read-only")));
    const QString readOnly = folder.path(QStringLiteral("read-only"));
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    // Permissions don't stop an administrator such as root. The probe finds that out by trying,
    // and the case is skipped where the write succeeds, because the save would succeed as well.
    if (target.startsWith(QStringLiteral("read-only"))) {
        QFile probe(readOnly + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("this user writes into read-only folders");
        }
    }
    const QString path = folder.path(target);
    const QStringList filesBefore = folder.files();

    Workbook workbook(folder.templatePath());
    workbook.sheet(0).setText(at(u"B3"), QStringLiteral("00012345"));
    try {
        workbook.save(path);
        QFAIL("the workbook was saved");
    } catch (const Error& error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("ブックを保存できません: ") +
                                            QDir::toNativeSeparators(path)),
                 qPrintable(error.message()));
    }
    // Covers the test folder itself, hidden files included; the checks below cover the places a
    // half-written file could be left in otherwise.
    QCOMPARE(folder.files(), filesBefore);
    QVERIFY(QDir(readOnly).isEmpty());
    QVERIFY(QDir(folder.path(QStringLiteral("folder"))).isEmpty());
    QVERIFY(!QFileInfo::exists(folder.path(QStringLiteral("missing"))));
}

// A save that breaks off must leave the earlier file at the target untouched. The test provokes
// that with a limit on file size, and then saves again without the limit to show that the workbook
// in memory survived the failure.
void WorkbookTest::failedSaveKeepsExistingFile()
{
#ifdef Q_OS_UNIX
    TemplateFolder folder;
    {
        QFile existing(folder.outputPath());
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("the workbook saved yesterday");
    }
    Workbook workbook(folder.templatePath());
    // Fills J1:J300 with different texts, so the new workbook is clearly larger than the limit set
    // below.
    for (int row = 1; row <= 300; ++row)
        workbook.sheet(0).setText(CellRef(row, 10), QStringLiteral("記録 %1").arg(row));

    // The disk fills up while the workbook is written: no process may write more than 2 KB into a
    // file, the template's size being about 6 KB.
    signal(SIGXFSZ, SIG_IGN);
    rlimit unlimited{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    rlimit limited = unlimited;
    // Only the soft limit is lowered. The hard one stays, as an ordinary process couldn't raise
    // the soft limit again beyond it.
    limited.rlim_cur = 2048;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The outcome is only noted here and checked later, because a failing check returns from the
    // function and would leave the limit in force for the tests after this one.
    bool failed = false;
    try {
        workbook.save(folder.outputPath());
    } catch (const Error&) {
        failed = true;
    }
    // Restored before anything else is written, test reports included, as the limit holds for the
    // whole process.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &unlimited), 0);
    signal(SIGXFSZ, SIG_DFL);

    QVERIFY(failed);
    QFile existing(folder.outputPath());
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("the workbook saved yesterday"));
    // Exactly these two files, so the broken-off save hasn't left a partial one beside them.
    QCOMPARE(folder.files(), (QStringList{QStringLiteral("template.xlsx"), QStringLiteral("出力.xlsx")}));

    // With room again the same workbook saves over it.
    workbook.save(folder.outputPath());
    const WorkbookDump dump(folder.outputPath());
    QCOMPARE(dump.problems(), QStringList());
    QCOMPARE(dump.value(QStringLiteral("Sheet1"), QStringLiteral("J300")),
             QVariant(QStringLiteral("記録 300")));
#else
    QSKIP("file size limits are set through POSIX");
#endif
}

// Runs the tests with a QCoreApplication and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(WorkbookTest)
#include "tst_workbook.moc"
