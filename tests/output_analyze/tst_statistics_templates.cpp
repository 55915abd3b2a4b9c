/*
 * Generates the Excel templates for the statistics with the real generator program and checks them
 * through openpyxl, a reader independent of the code that wrote them. The generator and the reader
 * each run once, before the first test; what the reader prints is kept as JSON and shared by the
 * layout rows. For each template the expected headings, number formats and merges are built from a
 * list of work table columns, then compared with what was read. A last test starts the generator
 * with arguments it has to refuse.
 */
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What openpyxl (only the system's Python has it) sees of the first sheet of every workbook in a folder,
// as JSON keyed by file name.
const char kReader[] = R"(
import json, os, sys
import openpyxl

result = {}
for name in sorted(os.listdir(sys.argv[1])):
    workbook = openpyxl.load_workbook(os.path.join(sys.argv[1], name))
    sheet = workbook.worksheets[0]
    # Before reading row 4: reading a cell adds it.
    width, height = sheet.max_column, sheet.max_row
    formats = [None] * width
    for dimension in sheet.column_dimensions.values():
        for column in range(dimension.min, min(dimension.max, width) + 1):
            formats[column - 1] = dimension.number_format
    setup = sheet.page_setup
    properties = sheet.sheet_properties.pageSetUpPr
    result[name] = {
        "sheets": len(workbook.worksheets),
        "rows": [[sheet.cell(row, column).value for column in range(1, width + 1)] for row in range(1, 5)],
        "lastRow": height,
        "columnFormats": formats,
        "merged": ["row %d:%d columns %d:%d" % (m.min_row, m.max_row, m.min_col, m.max_col)
                   for m in sheet.merged_cells.ranges],
        "printTitleRows": sheet.print_title_rows,
        "orientation": setup.orientation,
        "fitToPage": bool(properties is not None and properties.fitToPage),
        # Absent, either means 1.
        "fitToWidth": 1 if setup.fitToWidth is None else int(setup.fitToWidth),
        "fitToHeight": 1 if setup.fitToHeight is None else int(setup.fitToHeight),
    }
print(json.dumps(result))
)";

// An exit code of -1 means that the program did not end normally; its own codes come through
// unchanged.
struct ProcessResult {
    int exitCode = -1;
    QByteArray output;
    QString errors;
};

ProcessResult run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // False when the program could not start or is still running after two minutes. A crash is
    // caught by the exit status, since its exit code would mean nothing.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, {}, QStringLiteral("%1 did not finish").arg(program)};
    return {process.exitCode(), process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

// Columns of the statistics work table as a layout lists them: the three columns of each risk-index
// value from `lowest` to 3.
QStringList triples(int lowest)
{
    // From -1 there are five values and 15 columns, from 0 four values and 12 columns. A negative
    // value gives names such as "INDEX-1".
    QStringList columns;
    for (int value = lowest; value <= 3; ++value) {
        // This order, infections, operations, rate, is the order of the columns in the sheet.
        for (const char* measure : {"INDEX", "SHOREI", "KANSEN"})
            columns << QLatin1String(measure) + QString::number(value);
    }
    return columns;
}

struct ExpectedColumn {
    QString heading;
    QString numberFormat;
};

// Gives the heading and the number format a work table column must have in the template. "@" is
// Excel's text format.
ExpectedColumn expectedColumn(const QString& workTableColumn)
{
    if (workTableColumn == QLatin1String("USER_NAME"))
        return {QStringLiteral("医師"), QStringLiteral("@")};
    if (workTableColumn == QLatin1String("OPE_CD"))
        return {QStringLiteral("手術手技"), QStringLiteral("@")};
    if (workTableColumn == QLatin1String("ITEMS"))
        return {QStringLiteral("区分"), QStringLiteral("@")};
    if (workTableColumn == QLatin1String("SIR"))
        return {QStringLiteral("SIR"), QStringLiteral("0.00")};
    // Matched by prefix, so the overall column INDEX and those of the risk indexes, such as
    // INDEX2, share one heading; SHOREI and KANSEN work the same way.
    if (workTableColumn.startsWith(QLatin1String("INDEX")))
        return {QStringLiteral("感染数"), QStringLiteral("0")};
    if (workTableColumn.startsWith(QLatin1String("SHOREI")))
        return {QStringLiteral("手術件数"), QStringLiteral("0")};
    if (workTableColumn.startsWith(QLatin1String("KANSEN")))
        return {QStringLiteral("感染率(%)"), QStringLiteral("0.00")};
    // A name not covered above gives an empty heading and an empty format.
    return {};
}

// Right of every layout.
const QList<ExpectedColumn> kIntervalColumns{{QStringLiteral("SIR 95%CI 下限"), QStringLiteral("0.00")},
                                             {QStringLiteral("SIR 95%CI 上限"), QStringLiteral("0.00")},
                                             {QStringLiteral("p値（SIR=1）"), QStringLiteral("0.000")},
                                             {QStringLiteral("注記"), QStringLiteral("@")}};

// "A" = 1, "T" = 20, "AA" = 27.
int columnNumber(const QString& letters)
{
    // Base 26 with the digits 1 to 26 and no zero, for capital letters only. "AA" gives 1 after
    // the first letter, then 1 × 26 + 1 = 27.
    int number = 0;
    for (const QChar letter : letters)
        number = number * 26 + (letter.unicode() - u'A' + 1);
    return number;
}

// Must give the same text as the "merged" entries built in kReader, since the two are compared as
// strings.
QString mergedInRow2(int first, int last)
{
    return QStringLiteral("row 2:2 columns %1:%2").arg(first).arg(last);
}

// Anything but a string, such as the null of an empty cell, becomes an empty text, so the list
// keeps one entry per column.
QStringList texts(const QJsonValue& row)
{
    QStringList result;
    for (const QJsonValue value : row.toArray())
        result << value.toString();
    return result;
}

const QStringList kTemplateNames{QStringLiteral("toukei_JANIS.xlsx"), QStringLiteral("toukei_JANIS_d.xlsx"),
                                 QStringLiteral("toukei_NHSN.xlsx"),  QStringLiteral("toukei_NHSN_d.xlsx"),
                                 QStringLiteral("toukei_ORVEN.xlsx"), QStringLiteral("toukei_ORVEN_d.xlsx")};

} // namespace

class StatisticsTemplatesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void writesTheSixTemplates();
    void layout_data();
    void layout();
    void refusesWhatItCannotWrite_data();
    void refusesWhatItCannotWrite();

private:
    // Holds the generated workbooks for the whole run and is deleted together with the test
    // object.
    QTemporaryDir m_folder;
    // What kReader reports, keyed by file name; filled once in initTestCase() and only read
    // afterwards.
    QJsonObject m_templates;
};

void StatisticsTemplatesTest::initTestCase()
{
    // If a check in initTestCase() fails, Qt Test runs none of the tests, so they can rely on
    // m_templates being filled.
    QVERIFY(m_folder.isValid());
    const ProcessResult generator = run(QStringLiteral(STATISTICS_TEMPLATE_GENERATOR), {m_folder.path()});
    QVERIFY2(generator.exitCode == 0, qPrintable(generator.errors));
    // A successful generator must also be silent: a warning on standard error fails the run.
    QCOMPARE(generator.errors, QString());

    // The full path picks the system's Python; one found through PATH might lack openpyxl. After
    // "-c" and the script, the folder arrives as sys.argv[1].
    const ProcessResult reader = run(QStringLiteral("/usr/bin/python3"),
                                     {QStringLiteral("-c"), QLatin1String(kReader), m_folder.path()});
    QVERIFY2(reader.exitCode == 0, qPrintable(reader.errors));
    // json.dumps writes non-ASCII characters as escapes by default, so the Japanese headings do
    // not depend on the locale of the Python process.
    m_templates = QJsonDocument::fromJson(reader.output).object();
}

void StatisticsTemplatesTest::writesTheSixTemplates()
{
    // Compares the full list, so a file too many fails as well. kTemplateNames has to stay in name
    // order, where "." sorts before "_".
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files, QDir::Name), kTemplateNames);
}

void StatisticsTemplatesTest::layout_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("lastColumn");
    QTest::addColumn<QStringList>("groups");

    // The four overall measures, which stand before the risk-index triples in each layout.
    const QStringList measures{QStringLiteral("INDEX"), QStringLiteral("SHOREI"), QStringLiteral("KANSEN"),
                               QStringLiteral("SIR")};
    const QString surgeon = QStringLiteral("USER_NAME");
    const QString procedure = QStringLiteral("OPE_CD");
    const QString items = QStringLiteral("ITEMS");

    // 1 procedure column + 4 measures + 15 risk-index columns = 20, which is T. Each group spans
    // infections, operations and rate; E, between the first two groups, is the SIR and stays
    // unmerged.
    QTest::newRow("ORVEN index mode")
        << QStringLiteral("toukei_ORVEN.xlsx") << QStringList{procedure} + measures + triples(-1)
        << QStringLiteral("T") << QStringLiteral("B:D F:H I:K L:N O:Q R:T").split(u' ');
    QTest::newRow("ORVEN surgeon mode")
        << QStringLiteral("toukei_ORVEN_d.xlsx") << QStringList{surgeon, procedure} + measures + triples(-1)
        << QStringLiteral("U") << QStringLiteral("C:E G:I J:L M:O P:R S:U").split(u' ');
    QTest::newRow("NHSN index mode") << QStringLiteral("toukei_NHSN.xlsx")
                                     << QStringList{procedure} + measures + triples(0) << QStringLiteral("Q")
                                     << QStringLiteral("B:D F:H I:K L:N O:Q").split(u' ');
    QTest::newRow("NHSN surgeon mode")
        << QStringLiteral("toukei_NHSN_d.xlsx") << QStringList{surgeon, procedure} + measures + triples(0)
        << QStringLiteral("R") << QStringLiteral("C:E G:I J:L M:O P:R").split(u' ');
    // 2 + 4 + 12 = 18 columns, which is R, as in NHSN's surgeon mode: there the second leading
    // column is the surgeon, here it is the breakdown.
    QTest::newRow("JANIS index mode")
        << QStringLiteral("toukei_JANIS.xlsx") << QStringList{procedure, items} + measures + triples(0)
        << QStringLiteral("R") << QStringLiteral("C:E G:I J:L M:O P:R").split(u' ');
    QTest::newRow("JANIS surgeon mode")
        << QStringLiteral("toukei_JANIS_d.xlsx")
        << QStringList{surgeon, procedure, items} + measures + triples(0) << QStringLiteral("S")
        << QStringLiteral("D:F H:J K:M N:P Q:S").split(u' ');
}

void StatisticsTemplatesTest::layout()
{
    QFETCH(QString, fileName);
    QFETCH(QStringList, columns);
    QFETCH(QString, lastColumn);
    QFETCH(QStringList, groups);

    const QJsonObject sheet = m_templates.value(fileName).toObject();
    // A file the reader did not report gives an empty object; failing here names the file.
    QVERIFY2(!sheet.isEmpty(), qPrintable(fileName));
    QCOMPARE(sheet.value(QLatin1String("sheets")).toInt(), 1);

    // The layout ends in its last column; the SIR interval columns follow.
    const int last = columnNumber(lastColumn);
    // Checks the test's own table: the column list and the letter given in layout_data() must
    // agree.
    QCOMPARE(columns.size(), last);
    QList<ExpectedColumn> expected;
    for (const QString& column : columns)
        expected << expectedColumn(column);
    expected += kIntervalColumns;
    QStringList headings;
    QStringList numberFormats;
    for (const ExpectedColumn& column : expected) {
        headings << column.heading;
        numberFormats << column.numberFormat;
    }
    const QJsonArray rows = sheet.value(QLatin1String("rows")).toArray();
    // The rows count from 0 here, so this is sheet row 3. Comparing whole lists also fixes the
    // width, 20 + 4 = 24 columns for ORVEN in index mode.
    QCOMPARE(texts(rows.at(2)), headings);
    QCOMPARE(texts(sheet.value(QLatin1String("columnFormats"))), numberFormats);

    // Row 1: the title in A1, nothing else; the run writes the period label above the last column.
    const QJsonArray titleRow = rows.at(0).toArray();
    QVERIFY(titleRow.at(0).toString().startsWith(QStringLiteral("手術部位感染 統計")));
    // Looked at directly, because texts() would turn a number in this cell into an empty text too.
    QVERIFY(titleRow.at(last - 1).isNull());
    QCOMPARE(texts(titleRow).mid(1), QStringList(headings.size() - 1, QString()));

    // The body is the run's.
    QCOMPARE(sheet.value(QLatin1String("lastRow")).toInt(), 3);
    QCOMPARE(texts(rows.at(3)), QStringList(headings.size(), QString()));

    QStringList expectedMerges;
    for (const QString& group : groups) {
        // "B:D" becomes columns 2 to 4, in the wording that kReader uses.
        const QStringList ends = group.split(u':');
        expectedMerges << mergedInRow2(columnNumber(ends.at(0)), columnNumber(ends.at(1)));
    }
    // One more group covers the lower limit, the upper limit and the p-value; the note column to
    // their right stays single.
    expectedMerges << mergedInRow2(last + 1, last + 3);
    QStringList merges = texts(sheet.value(QLatin1String("merged")));
    // Only which ranges are merged matters, not their order, so both lists are sorted before the
    // comparison.
    merges.sort();
    expectedMerges.sort();
    QCOMPARE(merges, expectedMerges);

    // Rows 2 and 3, the group and column headings, repeat on every printed page.
    QCOMPARE(sheet.value(QLatin1String("printTitleRows")).toString(), QStringLiteral("$2:$3"));
    QCOMPARE(sheet.value(QLatin1String("orientation")).toString(), QStringLiteral("landscape"));
    QVERIFY(sheet.value(QLatin1String("fitToPage")).toBool());
    QCOMPARE(sheet.value(QLatin1String("fitToWidth")).toInt(), 1);
    // In Excel 0 leaves the number of pages open: the sheet is one page wide and as long as it
    // needs to be.
    QCOMPARE(sheet.value(QLatin1String("fitToHeight")).toInt(), 0);
}

void StatisticsTemplatesTest::refusesWhatItCannotWrite_data()
{
    QTest::addColumn<bool>("withFolder");
    QTest::newRow("no folder given") << false;
    QTest::newRow("folder missing") << true;
}

void StatisticsTemplatesTest::refusesWhatItCannotWrite()
{
    QFETCH(bool, withFolder);
    QTemporaryDir parent;
    // A path inside a new folder that is never created, so it is sure not to exist.
    const QString missing = parent.filePath(QStringLiteral("missing"));
    const ProcessResult generator =
        run(QStringLiteral(STATISTICS_TEMPLATE_GENERATOR), withFolder ? QStringList{missing} : QStringList{});
    // Above 0, not just different from 0: run() returns -1 for a crash or a timeout, which must
    // not pass for a refusal.
    QVERIFY(generator.exitCode > 0);
    QVERIFY(!generator.errors.isEmpty());
    if (withFolder)
        QVERIFY2(generator.errors.contains(missing), qPrintable(generator.errors));
    // The generator must not create the missing folder itself or leave anything beside it.
    QVERIFY(QDir(parent.path()).isEmpty());
}

QTEST_GUILESS_MAIN(StatisticsTemplatesTest)
#include "tst_statistics_templates.moc"
