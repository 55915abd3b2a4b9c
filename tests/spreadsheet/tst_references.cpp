/*
 * Checks how cell and range addresses are parsed and written, how sheet references inside formulas
 * are replaced, and which sheet names are refused or made fit. Each test is a pair: the function
 * ending in _data fills a table, and Qt Test runs its partner once for every row of it. The tests
 * share no state, so rows can be added or reordered freely. Refusals are expected as exceptions of
 * type Error, not as return values.
 */
#include "spreadsheet/CellRef.h"
#include "spreadsheet/Error.h"
#include "spreadsheet/Range.h"
#include "spreadsheet/SheetNames.h"

#include <QtTest>

using namespace kovra::spreadsheet;

class ReferencesTest : public QObject {
    Q_OBJECT

private slots:
    void cellAddress_data();
    void cellAddress();
    void badCellAddress_data();
    void badCellAddress();
    void rangeAddress_data();
    void rangeAddress();
    void badRangeAddress_data();
    void badRangeAddress();
    void sheetReferencesInFormulas_data();
    void sheetReferencesInFormulas();
    void refusedSheetNames_data();
    void refusedSheetNames();
    void safeNames_data();
    void safeNames();
};

// Rows and columns count from 1, and letters work as digits in base 26 without a zero: BH is
// 2*26+8 = 60, and XFD is 24*676+6*26+4 = 16384, the last column of a sheet.
void ReferencesTest::cellAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("written");

    QTest::newRow("first") << QStringLiteral("A1") << 1 << 1 << QStringLiteral("A1");
    QTest::newRow("last single letter") << QStringLiteral("Z9") << 9 << 26 << QStringLiteral("Z9");
    QTest::newRow("two letters") << QStringLiteral("AA10") << 10 << 27 << QStringLiteral("AA10");
    QTest::newRow("list column") << QStringLiteral("BH2") << 2 << 60 << QStringLiteral("BH2");
    // Dollar signs and case are accepted but not kept, so the address written back differs from
    // the one read.
    QTest::newRow("absolute, lower case") << QStringLiteral("$b$3") << 3 << 2 << QStringLiteral("B3");
    QTest::newRow("last cell") << QStringLiteral("XFD1048576") << 1048576 << 16384
                               << QStringLiteral("XFD1048576");
}

void ReferencesTest::cellAddress()
{
    QFETCH(QString, address);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, written);

    const CellRef cell = CellRef::fromA1(address);
    QCOMPARE(cell.row(), row);
    QCOMPARE(cell.column(), column);
    QCOMPARE(cell.toA1(), written);
    // Building the cell from numbers must give an object equal to the parsed one, so how it was
    // written leaves no trace in it.
    QCOMPARE(CellRef(row, column), cell);
}

void ReferencesTest::badCellAddress_data()
{
    QTest::addColumn<QString>("address");

    QTest::newRow("empty") << QString();
    QTest::newRow("column only") << QStringLiteral("A");
    QTest::newRow("row only") << QStringLiteral("1");
    QTest::newRow("row 0") << QStringLiteral("A0");
    // XFE is column 16385, one past the limit, just as row 1048577 below is.
    QTest::newRow("past the last column") << QStringLiteral("XFE1");
    QTest::newRow("past the last row") << QStringLiteral("A1048577");
    QTest::newRow("sign") << QStringLiteral("A-1");
    QTest::newRow("space") << QStringLiteral("A 1");
    // The full-width A counts as a letter in Unicode, so a parser that asks only whether a
    // character is a letter would let it through.
    QTest::newRow("full-width letter") << QStringLiteral("Ａ1");
}

void ReferencesTest::badCellAddress()
{
    QFETCH(QString, address);
    QVERIFY_THROWS_EXCEPTION(Error, CellRef::fromA1(address));
}

void ReferencesTest::rangeAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("wholeColumns");

    QTest::newRow("cells") << QStringLiteral("A4:M20") << QStringLiteral("A4") << QStringLiteral("M20")
                           << false;
    // The corners are put in order for rows and columns separately: M4:A20 spans columns A to M
    // and rows 4 to 20, so its first cell is A4, which the text doesn't name.
    QTest::newRow("corners reversed")
        << QStringLiteral("M4:A20") << QStringLiteral("A4") << QStringLiteral("M20") << false;
    QTest::newRow("one cell") << QStringLiteral("B3") << QStringLiteral("B3") << QStringLiteral("B3")
                              << false;
    // An address without rows stretches from row 1 to the last row. The flag is checked besides
    // the corners because deleting whole columns also moves their widths.
    QTest::newRow("whole column") << QStringLiteral("AQ:AQ") << QStringLiteral("AQ1")
                                  << QStringLiteral("AQ1048576") << true;
}

void ReferencesTest::rangeAddress()
{
    QFETCH(QString, text);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(bool, wholeColumns);

    const Range range = Range::fromA1(text);
    QCOMPARE(range.first().toA1(), first);
    QCOMPARE(range.last().toA1(), last);
    QCOMPARE(range.coversWholeColumns(), wholeColumns);
}

void ReferencesTest::badRangeAddress_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("three parts") << QStringLiteral("A1:B2:C3");
    QTest::newRow("no end") << QStringLiteral("A1:");
    QTest::newRow("no start") << QStringLiteral(":B2");
    // A column at one end and a row at the other don't bound an area, though each could stand in a
    // range of its own kind.
    QTest::newRow("column to row") << QStringLiteral("A:1");
}

void ReferencesTest::badRangeAddress()
{
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(Error, Range::fromA1(text));
}

void ReferencesTest::sheetReferencesInFormulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");

    // The replacement takes the place of the name together with its exclamation mark, which is why
    // "#REF!" can be passed as it is: "Data!B2" becomes "#REF!B2".
    const QString renamed = sheet_names::quotedReference(QStringLiteral("20250410"));
    QTest::newRow("plain") << QStringLiteral("Sheet1!$A$1:$H$10") << QStringLiteral("Sheet1") << renamed
                           << QStringLiteral("'20250410'!$A$1:$H$10");
    QTest::newRow("quoted, other case") << QStringLiteral("'sheet1'!$A$1") << QStringLiteral("Sheet1")
                                        << renamed << QStringLiteral("'20250410'!$A$1");
    QTest::newRow("two sheets") << QStringLiteral("SUM(Sheet1!A1,Data!B2)") << QStringLiteral("Data")
                                << QStringLiteral("#REF!") << QStringLiteral("SUM(Sheet1!A1,#REF!B2)");
    // Sheet1 appears here only as part of the longer names XSheet1 and Sheet1.b, so the formula
    // must come back unchanged.
    QTest::newRow("longer name kept") << QStringLiteral("XSheet1!A1+Sheet1.b!A1") << QStringLiteral("Sheet1")
                                      << renamed << QStringLiteral("XSheet1!A1+Sheet1.b!A1");
    // Inside a quoted name an apostrophe is doubled. The name to look for is passed undoubled, and
    // the new one is doubled again on the way out.
    QTest::newRow("apostrophe in the name")
        << QStringLiteral("'It''s'!A1") << QStringLiteral("It's")
        << sheet_names::quotedReference(QStringLiteral("Don't")) << QStringLiteral("'Don''t'!A1");
    // Text between double quotes is a constant, not a reference, even where it reads like one.
    QTest::newRow("text constant kept")
        << QStringLiteral("\"Sheet1!A1\"&Sheet1!A1") << QStringLiteral("Sheet1") << renamed
        << QStringLiteral("\"Sheet1!A1\"&'20250410'!A1");
    QTest::newRow("Japanese name") << QStringLiteral("手術!$A$1,'手術 一覧'!$B$2")
                                   << QStringLiteral("手術 一覧") << QStringLiteral("#REF!")
                                   << QStringLiteral("手術!$A$1,#REF!$B$2");
}

void ReferencesTest::sheetReferencesInFormulas()
{
    QFETCH(QString, formula);
    QFETCH(QString, sheet);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);

    QCOMPARE(sheet_names::withReferencesReplaced(formula, sheet, replacement), expected);
}

void ReferencesTest::refusedSheetNames_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("empty") << QString();
    // One more than the 31 characters a sheet name may have.
    QTest::newRow("32 characters") << QString(32, u'あ');
    QTest::newRow("slash") << QStringLiteral("2025/04/10");
    QTest::newRow("colon") << QStringLiteral("a:b");
    QTest::newRow("bracket") << QStringLiteral("[1]");
    QTest::newRow("asterisk") << QStringLiteral("a*");
    QTest::newRow("question mark") << QStringLiteral("a?");
    QTest::newRow("backslash") << QStringLiteral("a\\b");
    QTest::newRow("apostrophe first") << QStringLiteral("'a");
    QTest::newRow("apostrophe last") << QStringLiteral("a'");
}

void ReferencesTest::refusedSheetNames()
{
    QFETCH(QString, name);
    QVERIFY_THROWS_EXCEPTION(Error, sheet_names::check(name));
}

void ReferencesTest::safeNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain patient ID") << QStringLiteral("00012345_17") << QStringLiteral("00012345_17");
    QTest::newRow("colon and slash") << QStringLiteral("12:34/56") << QStringLiteral("12_34_56");
    QTest::newRow("every character sheet names forbid")
        << QStringLiteral("a:b\\c/d?e*f[g]h") << QStringLiteral("a_b_c_d_e_f_g_h");
    QTest::newRow("characters file names forbid")
        << QStringLiteral("a\"b<c>d|e") << QStringLiteral("a_b_c_d_e");
    QTest::newRow("control character") << QStringLiteral("a\tb") << QStringLiteral("a_b");
    // Apostrophes are replaced only at the ends, where a sheet name may not have them.
    QTest::newRow("apostrophes at the ends") << QStringLiteral("'a'") << QStringLiteral("_a_");
    QTest::newRow("apostrophe inside") << QStringLiteral("Don't") << QStringLiteral("Don't");
    QTest::newRow("empty") << QString() << QStringLiteral("_");
    QTest::newRow("32 characters") << QString(32, u'あ') << QString(31, u'あ');
    // The text has 33 UTF-16 units, and the character after the 30 letters takes two of them. A
    // cut at 31 would leave half of it, so the whole character goes.
    QTest::newRow("surrogate pair at the cut")
        << QString(30, u'a') + QStringLiteral("𠮷b") << QString(30, u'a');
    // The cut to 31 characters makes the apostrophe the last one, so the ends have to be dealt
    // with after cutting, not before.
    QTest::newRow("apostrophe last after the cut")
        << QString(30, u'a') + QStringLiteral("'b") << QString(30, u'a') + u'_';
}

// A name made of data is made fit rather than refused, for sheet names and file names alike.
void ReferencesTest::safeNames()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString safe = sheet_names::safe(text);
    QCOMPARE(safe, expected);
    // An exception here fails the test: whatever safe() returns must also pass the check for sheet
    // names.
    sheet_names::check(safe);
}

QTEST_GUILESS_MAIN(ReferencesTest)
#include "tst_references.moc"
