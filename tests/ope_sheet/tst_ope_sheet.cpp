/*
 * Writes surgery sheets from a template through writeOpeWorkbook and reads them back to compare
 * single cells. The first slot, initTestCase(), loads the template and produces one workbook with
 * an infection and one without; the layout, cell map and no-infection tests share these dumps and
 * change nothing in them. Where openpyxl is missing, the dumps stay null and the tests that need
 * them skip. The damaged-template and file name tests run without any outside program, and the
 * last test has LibreOffice convert a workbook if it is installed.
 */
#include "libs/ope_sheet/OpeSheet.h"
#include "libs/ope_sheet/OpeSheetFileName.h"
#include "spreadsheet/Error.h"
#include "spreadsheet/WorkbookDump.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace kovra;
using spreadsheet::test::WorkbookDump;

namespace {

// The build supplies RECORD_TEMPLATE, which must be a string literal because QStringLiteral
// accepts nothing else.
const QString kTemplate = QStringLiteral(RECORD_TEMPLATE);
const char kNoReader[] = "/usr/bin/python3 has no openpyxl to read the workbooks back";
// Operation free check item 2 and infection free text item 2 are switched off in the fixture.
constexpr int kOffOperationItem = 4;
// Both are zero-based positions among a section's nine items: 0 to 2 are lists, 3 to 5 checks and
// 6 to 8 texts. Position 4 is thus the second check, labelled 項目1-5, and position 7 the second
// text, labelled 項目2-8.
constexpr int kOffInfectionItem = 7;

// Imports the module in a real interpreter. A missing interpreter, a run over 60 seconds, a crash
// and a failed import all count as not available.
bool openpyxlAvailable()
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    // The exit code means something only after a normal exit, so the exit status is tested before
    // it.
    return python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit &&
           python.exitCode() == 0;
}

// Gives three list values, three checks and three texts. The prefix tells the operation section
// from the infection section, so a value written to the wrong one shows up. The third list and
// text stay empty, and "007" goes without a prefix so that it is digits alone and would lose its
// zeros in a number cell.
ope_sheet::FreeItemSheetValues freeItems(const QString& prefix)
{
    return {{prefix + QStringLiteral("リスト値1"), prefix + QStringLiteral("リスト値2"), QString()},
            {true, true, false},
            {QStringLiteral("007"), prefix + QStringLiteral("テキスト値2"), QString()}};
}

// A record without infection, with a distinct value in every cell of the operation section.
ope_sheet::OpeSheetValues withoutInfection()
{
    ope_sheet::OpeSheetValues values;
    // The operation number also becomes the name of the sheet, which is why the tests look for a
    // sheet called 57.
    values.opeNo = QStringLiteral("57");
    values.janisId = QStringLiteral("0012345678");
    values.orvenId = QStringLiteral("0098765");
    values.opeId = QStringLiteral("250400001");
    values.prefCd = QStringLiteral("00012345");
    values.patientName = QStringLiteral("山田 花子");
    values.birthDate = QStringLiteral("1960/05/01");
    values.age = QStringLiteral("64歳");
    values.sexName = QStringLiteral("女性");
    values.wardName = QStringLiteral("3階東病棟");
    values.opeDate = QStringLiteral("2025/04/10");
    // The discharge date is left unset, and cellMap expects an empty F8 for it.
    values.hospitalizationDate = QStringLiteral("2025/04/08");
    values.surgeonName = QStringLiteral("外科 太郎");
    values.opeCd = QStringLiteral("COLO");
    values.opeName = QStringLiteral("結腸手術");
    values.opeDefinition = QStringLiteral("結腸の切開・切除・吻合");
    values.woundReportCd = QStringLiteral("2");
    values.woundDefinition = QStringLiteral("準清潔創");
    values.asaReportCd = QStringLiteral("3");
    values.asaName = QStringLiteral("重度の全身疾患を有する患者");
    // 95 minutes appear on the sheet as 1 hour and 35 minutes, in two cells.
    values.operationMinutes = 95;
    values.emergencyName = QStringLiteral("待機（予定）");
    values.endoscopeName = QStringLiteral("あり");
    values.robotName = QStringLiteral("なし");
    values.implantName = QStringLiteral("なし");
    values.stomaName = QStringLiteral("あり");
    values.opeFree = freeItems(QStringLiteral("手術"));
    return values;
}

// An infected case with a distinct value in every cell.
ope_sheet::OpeSheetValues record()
{
    // Starting from the record without infection keeps the operation part identical in both
    // workbooks.
    ope_sheet::OpeSheetValues values = withoutInfection();
    values.ssiDate = QStringLiteral("2025/04/20");
    values.siteCd = QStringLiteral("02");
    values.siteClassification = QStringLiteral("表層切開創");
    values.siteName = QStringLiteral("皮膚・皮下組織");
    values.specimenCd = QStringLiteral("1");
    values.specimenName = QStringLiteral("浸出液");
    values.specimenDefinition = QStringLiteral("創部から採取した浸出液");
    // Two of the four places are filled, so the cells after them must come out empty.
    values.pathogenNames = {QStringLiteral("黄色ブドウ球菌"), QStringLiteral("大腸菌"), QString(), QString()};
    values.subcutaneousName = QStringLiteral("あり");
    values.anastomoticName = QStringLiteral("なし");
    values.residualName = QStringLiteral("なし");
    // The leading apostrophe is part of the text and has to reach the cell with the rest, and the
    // "=1+1" behind it must not become a formula.
    values.cause = QStringLiteral("'=1+1");
    values.ssiFree = freeItems(QStringLiteral("感染"));
    return values;
}

// Labels count from one, so section 0, item 6 is 項目1-7. Apart from the two items switched off
// below, inUse keeps its default.
ope_sheet::FreeItemHeadings headings()
{
    ope_sheet::FreeItemHeadings result;
    for (int section = 0; section < 2; ++section) {
        for (int item = 0; item < 9; ++item)
            result.items[section][item].label = QStringLiteral("項目%1-%2").arg(section + 1).arg(item + 1);
    }
    // The two items keep their labels, so an empty label cell shows that the flag was obeyed and
    // not that there was nothing to write.
    result.items[0][kOffOperationItem].inUse = false;
    result.items[1][kOffInfectionItem].inUse = false;
    return result;
}

} // namespace

class OpeSheetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void templateFramesEveryCell_data();
    void templateFramesEveryCell();
    void templatePrintsOnOneA4Page();
    void cellMap_data();
    void cellMap();
    void noInfection_data();
    void noInfection();
    void operationTime_data();
    void operationTime();
    void damagedTemplateWritesNothing();
    void defaultFileName_data();
    void defaultFileName();
    void libreOfficeOpensTheWorkbook();

private:
    // Fills the template with the standard headings and returns the path of the workbook. A
    // repeated name means the same path, as with time.xlsx.
    QString write(const ope_sheet::OpeSheetValues& values, const QString& name);

    // Holds the workbooks the tests write and is removed together with the test object.
    QTemporaryDir m_dir;
    // Nothing without openpyxl.
    std::unique_ptr<WorkbookDump> m_template;
    // Comes from record() with headings(), so both switched-off items apply.
    std::unique_ptr<WorkbookDump> m_filled;
    // Comes from withoutInfection(), with the infection text item switched on again.
    std::unique_ptr<WorkbookDump> m_withoutInfection;
};

void OpeSheetTest::initTestCase()
{
    // This stands before the search for openpyxl, so a missing template fails the run even where
    // the cell tests would skip.
    QVERIFY(QFile::exists(kTemplate));
    if (!openpyxlAvailable())
        return;
    m_template = std::make_unique<WorkbookDump>(kTemplate);
    // Problems in the template are ruled out first; otherwise they would look like faults of the
    // filled workbook.
    QCOMPARE(m_template->problems(), QStringList());
    m_filled = std::make_unique<WorkbookDump>(write(record(), QStringLiteral("filled.xlsx")));
    QCOMPARE(m_filled->problems(), QStringList());
    ope_sheet::FreeItemHeadings allInUse = headings();
    // With the item in use, H28 must show its label while I28 stays empty, so the empty value can
    // be put down to the missing infection. The write() helper always passes headings(), hence the
    // direct call below.
    allInUse.items[1][kOffInfectionItem].inUse = true;
    const QString target = m_dir.filePath(QStringLiteral("without_infection.xlsx"));
    ope_sheet::writeOpeWorkbook(kTemplate, withoutInfection(), allInUse, target);
    m_withoutInfection = std::make_unique<WorkbookDump>(target);
}

QString OpeSheetTest::write(const ope_sheet::OpeSheetValues& values, const QString& name)
{
    const QString target = m_dir.filePath(name);
    ope_sheet::writeOpeWorkbook(kTemplate, values, headings(), target);
    return target;
}

void OpeSheetTest::templateFramesEveryCell_data()
{
    QTest::addColumn<QString>("cell");
    // Every cell the program fills; its caption stands in the cell to its left.
    const QStringList cells =
        QStringLiteral(
            "D1 G1 J1 L1 B3 B4 B5 D5 F5 B6 B8 D8 F8 B9 B10 B11 B12 B14 B15 B18 B19 B20 D20 B21 B22 B23 B24 "
            "B25 "
            "B26 B27 B28 B29 B30 B31 B32 B33 B34 I3 I4 K4 I5 I6 I7 I8 I11 I12 I13 I14 I16 I17 I18 I19 "
            "I21 I22 I23 I24 I25 I26 I27 I28 I29")
            .split(u' ');
    // The address doubles as the name of the row, so a failure report shows which cell is wrong.
    for (const QString& cell : cells)
        QTest::newRow(qPrintable(cell)) << cell;
}

// A text cell with a frame and a caption beside it, which keeps typed-over IDs and codes as text.
void OpeSheetTest::templateFramesEveryCell()
{
    if (!m_template)
        QSKIP(kNoReader);
    QFETCH(QString, cell);
    // Steps one column to the left: D1 gives C1 and B20 gives A20. This works for single-letter
    // columns after A, which all the listed cells have.
    const QString caption = QString(QChar(cell.at(0).unicode() - 1)) + cell.mid(1);
    QCOMPARE(m_template->sheetNames(), QStringList{QStringLiteral("Sheet1")});
    QVERIFY2(!m_template->value(QStringLiteral("Sheet1"), caption).toString().isEmpty(), qPrintable(caption));
    const QJsonObject entry = m_template->cell(QStringLiteral("Sheet1"), cell);
    // "@" is the spreadsheet number format for text, under which a typed 007 stays 007.
    QCOMPARE(entry.value(QLatin1String("numberFormat")).toString(), QStringLiteral("@"));
    QCOMPARE(entry.value(QLatin1String("left")).toString(), QStringLiteral("thin"));
}

// Reads the page setup with a small script of its own that prints JSON, and takes just the print
// area from the shared dump.
void OpeSheetTest::templatePrintsOnOneA4Page()
{
    if (!m_template)
        QSKIP(kNoReader);
    QProcess python;
    // Arguments after the -c script land in sys.argv, so the template path is argv[1]. An absent
    // width or height counts as 1 page.
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import json, sys, openpyxl\n"
                        "sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                        "setup = sheet.page_setup\n"
                        "print(json.dumps({'paper': int(setup.paperSize), 'orientation': setup.orientation,"
                        " 'fitToPage': bool(sheet.sheet_properties.pageSetUpPr.fitToPage),"
                        " 'wide': int(setup.fitToWidth or 1), 'tall': int(setup.fitToHeight or 1)}))"),
         kTemplate});
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.exitCode(), 0);
    const QJsonObject setup = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    QCOMPARE(setup.value(QLatin1String("paper")).toInt(), 9); // A4
    QCOMPARE(setup.value(QLatin1String("orientation")).toString(), QStringLiteral("landscape"));
    // The page counts below take effect only while fit-to-page is switched on.
    QVERIFY(setup.value(QLatin1String("fitToPage")).toBool());
    QCOMPARE(setup.value(QLatin1String("wide")).toInt(), 1);
    QCOMPARE(setup.value(QLatin1String("tall")).toInt(), 1);
    // The area runs to column L and row 34, which takes in the outermost filled cells, L1 and B34.
    QVERIFY(m_template->definedNames().contains(QStringLiteral("_xlnm.Print_Area@0=Sheet1!$A$1:$L$34")));
}

void OpeSheetTest::cellMap_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("expected");

    // The first word is the cell address and anything after it is a remark for the test report. It
    // also keeps the row names telling.
    const auto row = [](const char* cell, const QString& expected) {
        QTest::newRow(cell) << QString::fromLatin1(cell) << expected;
    };
    row("D1", QStringLiteral("57"));
    row("G1", QStringLiteral("0012345678"));
    row("J1", QStringLiteral("0098765"));
    row("L1", QStringLiteral("250400001"));
    row("B3", QStringLiteral("00012345"));
    row("B4", QStringLiteral("山田 花子"));
    row("B5", QStringLiteral("1960/05/01"));
    row("D5", QStringLiteral("64歳"));
    row("F5", QStringLiteral("女性"));
    row("B6", QStringLiteral("3階東病棟"));
    row("B8", QStringLiteral("2025/04/10"));
    row("D8", QStringLiteral("2025/04/08"));
    row("F8", QString()); // no discharge date
    row("B9", QStringLiteral("外科 太郎"));
    row("B10", QStringLiteral("COLO"));
    row("B11", QStringLiteral("結腸手術"));
    row("B12", QStringLiteral("結腸の切開・切除・吻合"));
    row("B14", QStringLiteral("2"));
    row("B15", QStringLiteral("準清潔創"));
    row("B18", QStringLiteral("3"));
    row("B19", QStringLiteral("重度の全身疾患を有する患者"));
    // The hours and minutes in B20 and D20 are left to operationTime.
    row("B21", QStringLiteral("待機（予定）"));
    row("B22", QStringLiteral("あり"));
    row("B23", QStringLiteral("なし"));
    row("B24", QStringLiteral("なし"));
    row("B25", QStringLiteral("あり"));
    // Free items of the operation section fill rows 26 to 34 in order, the label in A and the
    // value in B; those of the infection section fill rows 21 to 29 in H and I.
    row("A26", QStringLiteral("項目1-1"));
    row("B26", QStringLiteral("手術リスト値1"));
    row("A28", QStringLiteral("項目1-3"));
    row("B28", QString());
    row("A29", QStringLiteral("項目1-4"));
    // Checks are written as words, ticked or not, so a check item in use doesn't leave its cell
    // empty.
    row("B29", QStringLiteral("チェックあり"));
    // Position 4 counted from row 26 is row 30, the operation item switched off in headings(). Its
    // label and its tick both have to vanish.
    row("A30 switched off", QString());
    row("B30 switched off", QString());
    row("B31", QStringLiteral("チェックなし"));
    row("A32", QStringLiteral("項目1-7"));
    row("B32 keeps its zeros", QStringLiteral("007"));
    row("B33", QStringLiteral("手術テキスト値2"));
    row("I3", QStringLiteral("2025/04/20"));
    row("I4", QStringLiteral("02"));
    row("K4", QStringLiteral("表層切開創"));
    row("I5", QStringLiteral("皮膚・皮下組織"));
    row("I6", QStringLiteral("1"));
    row("I7", QStringLiteral("浸出液"));
    row("I8", QStringLiteral("創部から採取した浸出液"));
    row("I11", QStringLiteral("黄色ブドウ球菌"));
    row("I12", QStringLiteral("大腸菌"));
    row("I13", QString());
    row("I16", QStringLiteral("あり"));
    row("I17", QStringLiteral("なし"));
    row("I18", QStringLiteral("なし"));
    row("I19 as typed, no formula", QStringLiteral("'=1+1"));
    row("H21", QStringLiteral("項目2-1"));
    row("I22", QStringLiteral("感染リスト値2"));
    row("I24", QStringLiteral("チェックあり"));
    row("I26", QStringLiteral("チェックなし"));
    row("I27", QStringLiteral("007"));
    // Position 7 counted from row 21 is row 28, the switched-off infection item.
    row("H28 switched off", QString());
    row("I28 switched off", QString());
    row("H29", QStringLiteral("項目2-9"));
}

// Values are text cells; a switched-off item's cells are empty although the template labels them.
void OpeSheetTest::cellMap()
{
    if (!m_template)
        QSKIP(kNoReader);
    QFETCH(QString, cell);
    QFETCH(QString, expected);
    // Cuts off the remark: "B32 keeps its zeros" becomes "B32".
    const QString address = cell.section(u' ', 0, 0);
    const QString sheet = QStringLiteral("57");
    // The template's Sheet1 has been renamed, not joined by a second sheet.
    QCOMPARE(m_filled->sheetNames(), QStringList{sheet});
    QCOMPARE(m_filled->value(sheet, address).toString(), expected);
    // Type "s" is a string cell. Equal text alone wouldn't prove that, since a number converts to
    // the same text; empty cells are left out of the check.
    if (!expected.isEmpty())
        QCOMPARE(m_filled->cell(sheet, address).value(QLatin1String("type")).toString(), QStringLiteral("s"));
    // Of the rows, A30 alone meets both conditions. The template has a label of its own there, so
    // the empty cell in the filled workbook means that it was cleared.
    if (cell.endsWith(QLatin1String("switched off")) && address.startsWith(u'A'))
        QVERIFY(!m_template->value(QStringLiteral("Sheet1"), address).toString().isEmpty());
}

void OpeSheetTest::noInfection_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("expected");

    // These cells cover the infection details together with the list and text items, which have no
    // value to show.
    for (const char* cell : {"I3",  "I4",  "K4",  "I5",  "I6",  "I7",  "I8",  "I11", "I12", "I13", "I14",
                             "I16", "I17", "I18", "I19", "I21", "I22", "I23", "I27", "I28", "I29"})
        QTest::newRow(cell) << QString::fromLatin1(cell) << QString();
    // Without an infection the checks still read as unticked instead of turning empty.
    for (const char* cell : {"I24", "I25", "I26"})
        QTest::newRow(cell) << QString::fromLatin1(cell) << QStringLiteral("チェックなし");
    QTest::newRow("H21 label in use") << QStringLiteral("H21") << QStringLiteral("項目2-1");
    QTest::newRow("H28 label in use") << QStringLiteral("H28") << QStringLiteral("項目2-8");
    // One cell of the operation part shows that leaving out the infection doesn't blank the rest
    // of the sheet.
    QTest::newRow("B3 operation part as before") << QStringLiteral("B3") << QStringLiteral("00012345");
}

// Infection cells empty, its check items unticked, the labels of its items in use shown.
void OpeSheetTest::noInfection()
{
    if (!m_template)
        QSKIP(kNoReader);
    QFETCH(QString, cell);
    QFETCH(QString, expected);
    // The same cut as in cellMap drops the remark behind the address.
    QCOMPARE(m_withoutInfection->value(QStringLiteral("57"), cell.section(u' ', 0, 0)).toString(), expected);
}

void OpeSheetTest::operationTime_data()
{
    QTest::addColumn<int>("minutes"); // -1: no time entered
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("rest");

    QTest::newRow("95 minutes") << 95 << "1"
                                << "35";
    // 120 minutes are 2 hours and a written "0", not an empty minutes cell.
    QTest::newRow("whole hours") << 120 << "2"
                                 << "0";
    QTest::newRow("under an hour") << 59 << "0"
                                   << "59";
    // A time that wasn't entered leaves both cells empty and must not read as 0 hours 0 minutes.
    QTest::newRow("no time") << -1 << ""
                             << "";
}

void OpeSheetTest::operationTime()
{
    if (!m_template)
        QSKIP(kNoReader);
    QFETCH(int, minutes);
    QFETCH(QString, hours);
    QFETCH(QString, rest);
    ope_sheet::OpeSheetValues values = record();
    // The data column is a plain int, so -1 stands for the empty optional here; 0 would be a real
    // duration.
    values.operationMinutes = minutes < 0 ? std::nullopt : std::optional<qint64>(minutes);
    // The shared dump knows only the 95 minutes of record(), so each row writes and reads a
    // workbook of its own.
    const WorkbookDump filled(write(values, QStringLiteral("time.xlsx")));
    QCOMPARE(filled.value(values.opeNo, QStringLiteral("B20")).toString(), hours);
    QCOMPARE(filled.value(values.opeNo, QStringLiteral("D20")).toString(), rest);
}

// Needs no openpyxl, since it asks only for the exception and the absence of a file.
void OpeSheetTest::damagedTemplateWritesNothing()
{
    const QString damaged = m_dir.filePath(QStringLiteral("damaged.xlsx"));
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // An xlsx file is a ZIP archive, and these four bytes open one. The file therefore looks right
    // at its start but has no archive behind it. The blank after \x04 also ends the escape.
    file.write("PK\x03\x04 not a workbook");
    // Closing flushes the bytes to disk before the template is read.
    file.close();
    const QString target = m_dir.filePath(QStringLiteral("never.xlsx"));
    QVERIFY_THROWS_EXCEPTION(spreadsheet::Error,
                             ope_sheet::writeOpeWorkbook(damaged, record(), headings(), target));
    // Not even an empty or half-written workbook may be left under the target name.
    QVERIFY(!QFile::exists(target));
}

void OpeSheetTest::defaultFileName_data()
{
    QTest::addColumn<QString>("prefCd");
    QTest::addColumn<QString>("opeDate");
    QTest::addColumn<QString>("opeCd");
    QTest::addColumn<QString>("expected");

    // The date loses its slashes: 2025/04/10 becomes 20250410.
    QTest::newRow("complete") << "00012345"
                              << "2025/04/10"
                              << "COLO"
                              << "手術情報_00012345_20250410_COLO.xlsx";
    // The colon and the slash each become an underscore, so A:12/34 turns into A_12_34.
    QTest::newRow("patient ID with characters a file name can't hold")
        << "A:12/34"
        << "2025/04/10"
        << "COLO"
        << "手術情報_A_12_34_20250410_COLO.xlsx";
    // Empty parts keep their separators, which leaves two underscores before the extension.
    QTest::newRow("no date, no procedure") << "00012345"
                                           << ""
                                           << ""
                                           << "手術情報_00012345__.xlsx";
}

void OpeSheetTest::defaultFileName()
{
    QFETCH(QString, prefCd);
    QFETCH(QString, opeDate);
    QFETCH(QString, opeCd);
    QFETCH(QString, expected);
    QCOMPARE(ope_sheet::defaultFileName(prefCd, opeDate, opeCd), expected);
}

// The filled workbook is one a spreadsheet program opens: LibreOffice converts it and finds the values.
void OpeSheetTest::libreOfficeOpensTheWorkbook()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // The search goes through PATH and gives an empty string when nothing is found, so the test
    // skips on a machine without LibreOffice.
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    const QString workbook = write(record(), QStringLiteral("office.xlsx"));
    // A profile of its own keeps the conversion apart from the user's settings and from a
    // LibreOffice that is already running.
    QTemporaryDir profile;
    QProcess office;
    office.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           // Comma, double quote, UTF-8.
                           QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                           QStringLiteral("--outdir"), m_dir.path(), workbook});
    // The limit is generous, at three minutes, because the program has to set up the new profile
    // first.
    QVERIFY(office.waitForFinished(180000));
    QCOMPARE(office.exitCode(), 0);
    // LibreOffice names its output after the workbook, so office.xlsx yields office.csv in the
    // same folder.
    QFile csv(m_dir.filePath(QStringLiteral("office.csv")));
    QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(QString::fromUtf8(office.readAllStandardError())));
    const QString text = QString::fromUtf8(csv.readAll());
    // The leading zeros survive the conversion, which they would not if the ID were a number cell.
    QVERIFY(text.contains(QStringLiteral("00012345")));
    QVERIFY(text.contains(QStringLiteral("重度の全身疾患を有する患者")));
}

// No widget is used here, so the tests run without a GUI application or a display.
QTEST_GUILESS_MAIN(OpeSheetTest)
#include "tst_ope_sheet.moc"
