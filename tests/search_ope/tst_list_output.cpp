/*
 * Produces the surgery list, the patient data sheets and the two worksheets as real workbooks and
 * reads them back to check sheets, cells, widths, heights and borders. A test row starts with a
 * fresh database holding two wards and two patients, and with an empty output folder. add() stores
 * surgeries dated back from today, write() runs the writer with the installed template of a kind,
 * and target() gives the path that the writer and the checks share. The outcome's status tells a
 * written file from an empty or cancelled output.
 */
#include "WorkbookDump.h"
#include "db/Dialect.h"
#include "libs/search_ope/ListOutput.h"
#include "spreadsheet/CellRef.h"
#include "spreadsheet/Error.h"
#include "support/ProgramFolderFixture.h"

#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace kovra;
using search_ope::ListOutputKind;
using search_ope::ListOutputOutcome;
using search_ope::SearchConditions;
using spreadsheet::test::WorkbookDump;
using Status = ListOutputOutcome::Status;

// QTest::addColumn() and QFETCH pass their values through Qt's meta-type system, so the types used
// as columns are declared to it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(SearchConditions)
Q_DECLARE_METATYPE(ListOutputKind)
Q_DECLARE_METATYPE(ListOutputOutcome::Status)

namespace {

// The worksheets list operations of the last 30 days by the database's own clock.
const QDate kToday = QDate::currentDate();

// Every record, discharged or not.
SearchConditions everyRecord()
{
    SearchConditions conditions;
    // By default the conditions leave discharged records out, as the "in hospital only" row below
    // shows.
    conditions.dischargeEmptyOnly = false;
    return conditions;
}

// Discharged records of the patient are included. nothingToWriteLeavesNoFile() relies on that,
// since its one record is discharged and still has to match.
SearchConditions patient(const QString& prefCd)
{
    SearchConditions conditions = everyRecord();
    conditions.prefCd = prefCd;
    return conditions;
}

// What a test changes on a record beyond the builder's defaults.
struct Record {
    // The tests fill this struct by position, so the order of the fields is part of its use:
    // patient, ward, days ago, discharged, infected.
    QString prefCd;
    QString wardCd;
    // Days between the operation and today; 0 is an operation of today.
    int daysAgo;
    // Stored as a discharge date of today; false leaves the date empty.
    bool discharged = false;
    // Stored as 1 or 0 in the column SSI.
    bool infected = false;
};

} // namespace

class ListOutputTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void defaultFileNames_data();
    void defaultFileNames();
    void listTemplateCaptionsEveryViewColumn();
    void listTakesEveryMatchInListOrder_data();
    void listTakesEveryMatchInListOrder();
    void listFreeItemColumns_data();
    void listFreeItemColumns();
    void listRowsGrowToTheirWrappedText_data();
    void listRowsGrowToTheirWrappedText();
    void listColumnsKeepTheirWidthsPastRemovedItems();
    void patientDataSheetPerRecordInListOrder();
    void patientWorksheetOnlyForListedRecords();
    void patientWorksheetSheetNamesMadeSafe();
    void wardWorksheetOfToday();
    void nothingToWriteLeavesNoFile_data();
    void nothingToWriteLeavesNoFile();
    void cancelLeavesNoFile_data();
    void cancelLeavesNoFile();
    void missingTemplateLeavesNoFile();
    void scratchFilesArePrivateBesideTheTarget();
    void libreOfficeOpensTheList();

private:
    // Returns the new record's number, which the tests look for in cells and sheet names.
    qint64 add(const Record& record);
    // The progress callback decides whether writing goes on: true continues, false cancels. The
    // default lets the output run to its end.
    ListOutputOutcome write(
        ListOutputKind kind, const SearchConditions& conditions,
        const search_ope::ListOutputProgress& progress = [](qint64, qint64) { return true; });
    QString target(ListOutputKind kind) const;

    // Members are destroyed in reverse order, so the connection goes before the fixture whose
    // database it uses, as in cleanup().
    std::unique_ptr<test::ProgramFolderFixture> m_fixture;
    std::unique_ptr<db::Connection> m_data;
    std::unique_ptr<QTemporaryDir> m_out;
};

void ListOutputTest::init()
{
    m_fixture = std::make_unique<test::ProgramFolderFixture>();
    m_data = m_fixture->data();
    m_out = std::make_unique<QTemporaryDir>();
    // The wards' order numbers run against their codes: W01 is second and W02 first. A sort by
    // code and a sort by ward order therefore give different results, and the tests can tell them
    // apart.
    test::insertWard(*m_data, QStringLiteral("W01"), QStringLiteral("東病棟"), true, 2);
    test::insertWard(*m_data, QStringLiteral("W02"), QStringLiteral("西病棟"), true, 1);
    test::insertPatient(*m_data, QStringLiteral("0001"), QStringLiteral("山田 花子"), QDate(1960, 5, 1),
                        QStringLiteral("F"));
    test::insertPatient(*m_data, QStringLiteral("0002"), QStringLiteral("佐藤 一郎"), QDate(1970, 1, 1),
                        QStringLiteral("M"));
}

void ListOutputTest::cleanup()
{
    // The connection is dropped before the fixture that supplied it.
    m_out.reset();
    m_data.reset();
    m_fixture.reset();
}

qint64 ListOutputTest::add(const Record& record)
{
    const qint64 opeNo = test::insertSurgery(
        *m_data,
        {.prefCd = record.prefCd, .wardCd = record.wardCd, .opeDate = kToday.addDays(-record.daysAgo)});
    // Runs for each record, so the discharge date and the infection flag don't depend on the
    // builder's defaults. The default-constructed QVariant is bound as NULL.
    m_data->exec(
        QStringLiteral("UPDATE T_OPE SET DISCHARGE_DATE = ?, SSI = ? WHERE OPE_NO = ?"),
        {record.discharged ? db::dialect::dateValue(kToday) : QVariant(), record.infected ? 1 : 0, opeNo});
    return opeNo;
}

QString ListOutputTest::target(ListOutputKind kind) const
{
    // The date in the name is kToday, the same one write() hands to the writer, so both sides
    // arrive at one path.
    return m_out->filePath(search_ope::defaultFileName(kind, kToday));
}

ListOutputOutcome ListOutputTest::write(ListOutputKind kind, const SearchConditions& conditions,
                                        const search_ope::ListOutputProgress& progress)
{
    // LIST_TEMPLATES is a string literal set by the build. The tests run with the templates
    // themselves, so a changed template can make them fail.
    const QString templatePath =
        QStringLiteral(LIST_TEMPLATES) + u'/' + search_ope::listOutputTexts(kind).templateName;
    return search_ope::writeListOutput(kind, *m_data, conditions, templatePath, target(kind), kToday,
                                       progress);
}

void ListOutputTest::defaultFileNames_data()
{
    QTest::addColumn<ListOutputKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("list") << ListOutputKind::List << "手術情報一覧_20250601.xlsx";
    QTest::newRow("patient data") << ListOutputKind::PatientData << "患者データ一覧_20250601.xlsx";
    QTest::newRow("patient worksheet") << ListOutputKind::PatientWorksheet << "worksheet_pref_20250601.xlsx";
    QTest::newRow("ward worksheet") << ListOutputKind::WardWorksheet << "worksheet_dev_20250601.xlsx";
}

void ListOutputTest::defaultFileNames()
{
    QFETCH(ListOutputKind, kind);
    QFETCH(QString, name);
    // The date is passed in, so the expected names stay fixed whatever the current day is.
    QCOMPARE(search_ope::defaultFileName(kind, QDate(2025, 6, 1)), name);
}

// The list writes the view's n-th column under the template's n-th caption.
void ListOutputTest::listTemplateCaptionsEveryViewColumn()
{
    // LIMIT 0 fetches no rows but still describes the columns, which is enough to count them.
    const int columns = m_data->exec(QStringLiteral("SELECT * FROM Q_T_OPE_FULL LIMIT 0")).record().count();
    // Written out as a number so that a column added to the view fails here until the template has
    // a caption for it.
    QCOMPARE(columns, 62);
    const WorkbookDump dump(QStringLiteral(LIST_TEMPLATES "/手術一覧出力.xlsx"));
    const QString sheet = dump.sheetNames().value(0);
    // AQ is column 43 (26 + 17) and BH is column 60 (2 × 26 + 8). The free items fill this
    // stretch, with the import time and number after it in 61 and 62.
    QCOMPARE(dump.value(sheet, QStringLiteral("AQ1")).toString(), QStringLiteral("手術任意リスト１"));
    QCOMPARE(dump.value(sheet, QStringLiteral("BH1")).toString(), QStringLiteral("感染任意入力３"));
    // Column 62 must have a caption and column 63 none, so the template is neither shorter nor
    // longer than the view.
    QVERIFY(dump.value(sheet, spreadsheet::CellRef(1, columns).toA1()).isValid());
    QVERIFY(!dump.value(sheet, spreadsheet::CellRef(1, columns + 1).toA1()).isValid());
}

void ListOutputTest::listTakesEveryMatchInListOrder_data()
{
    QTest::addColumn<SearchConditions>("conditions");
    QTest::addColumn<QList<int>>("rows"); // indexes of the added records, in the list's order

    // Records 0..4: newest operation first, then ward code, patient, record number descending.
    QTest::newRow("every record") << everyRecord() << QList<int>{4, 3, 2, 1, 0};
    // Records 1 and 4 are discharged and drop out of 4, 3, 2, 1, 0.
    QTest::newRow("in hospital only, as the screen opens") << SearchConditions{} << QList<int>{3, 2, 0};
    // Record 1 is discharged, so it is found because patient() doesn't filter on the discharge
    // date.
    QTest::newRow("one match: one record") << patient(QStringLiteral("0002")) << QList<int>{1};
}

void ListOutputTest::listTakesEveryMatchInListOrder()
{
    QFETCH(SearchConditions, conditions);
    QFETCH(QList<int>, rows);
    // Records 2, 3 and 4 share one operation date. Ward W01 puts 3 and 4 before 2, and as those
    // two have the same patient, the higher number 4 comes first. The list goes by ward code here,
    // not by the wards' order numbers.
    const QList<qint64> added = {
        add({QStringLiteral("0001"), QStringLiteral("W01"), 3}),
        add({QStringLiteral("0002"), QStringLiteral("W01"), 2, true}),
        add({QStringLiteral("0001"), QStringLiteral("W02"), 1}),
        add({QStringLiteral("0001"), QStringLiteral("W01"), 1}),
        add({QStringLiteral("0001"), QStringLiteral("W01"), 1, true}),
    };

    const ListOutputOutcome outcome = write(ListOutputKind::List, conditions);
    QCOMPARE(outcome.status, Status::Written);
    QCOMPARE(outcome.written, rows.size());
    const WorkbookDump dump(target(ListOutputKind::List));
    QCOMPARE(dump.problems(), QStringList());
    const QString sheet = dump.sheetNames().value(0);
    QCOMPARE(dump.value(sheet, QStringLiteral("A1")).toString(), QStringLiteral("登録番号"));
    // Row 1 holds the captions, so the record at index 0 is in row 2.
    for (int row = 0; row < rows.size(); ++row) {
        QCOMPARE(dump.value(sheet, QStringLiteral("A%1").arg(row + 2)).toLongLong(), added[rows[row]]);
        // Patient IDs keep their leading zeros.
        QCOMPARE(dump.value(sheet, QStringLiteral("C%1").arg(row + 2)).toString().left(3),
                 QStringLiteral("000"));
    }
    // With three records the cells end at row 4, so A5 has to be empty: no record may follow the
    // expected ones.
    QVERIFY(!dump.value(sheet, QStringLiteral("A%1").arg(rows.size() + 2)).isValid());
}

void ListOutputTest::listFreeItemColumns_data()
{
    QTest::addColumn<QStringList>("inUse");    // codes switched on; the installed database has all off
    QTest::addColumn<QStringList>("captions"); // row 1 from column AQ on

    // Columns 43 to 60 are removed, so the import time and number slide from BI and BJ to AQ and
    // AR.
    QTest::newRow("all off: the columns after them move to AQ")
        << QStringList{} << QStringList{QStringLiteral("取込日時"), QStringLiteral("取込番号")};
    QTest::newRow("one on: captioned with its name")
        << QStringList{QStringLiteral("111")}
        << QStringList{QStringLiteral("名称111"), QStringLiteral("取込日時"), QStringLiteral("取込番号")};
    // Item 112 stays off, so 113 lands in AR instead of AS, 233 follows in AS and the import time
    // in AT. The import number after it isn't listed, so its value goes unchecked in this row.
    QTest::newRow("one off between two on: the next caption moves left")
        << QStringList{QStringLiteral("111"), QStringLiteral("113"), QStringLiteral("233")}
        << QStringList{QStringLiteral("名称111"), QStringLiteral("名称113"), QStringLiteral("名称233"),
                       QStringLiteral("取込日時")};
}

void ListOutputTest::listFreeItemColumns()
{
    QFETCH(QStringList, inUse);
    QFETCH(QStringList, captions);
    // The free items are the codes of group 100, and STOP_FLG 0 switches one on. The name given
    // here is what the caption must show.
    for (const QString& code : inUse)
        m_data->exec(
            QStringLiteral("UPDATE M_CODE SET STOP_FLG = 0, CODE_NAME = ? WHERE KBN_CD = 100 AND CODE = ?"),
            {QStringLiteral("名称") + code, code});
    // Gives item 111 a choice list with the entry 'A'. The record stores the code, and the sheet
    // must show its name あり.
    m_data->exec(QStringLiteral("INSERT INTO M_CODE (KBN_CD, KBN_NAME, CODE, CODE_NAME, ORDER_NO, STOP_FLG) "
                                "VALUES (111, 'L', 'A', 'あり', 1, 0)"));
    const qint64 opeNo = add({QStringLiteral("0001"), QStringLiteral("W01"), 1});
    // Both items get a value in each row, even when they are switched off, so a value under a
    // wrong caption would be noticed.
    m_data->exec(QStringLiteral("UPDATE T_OPE SET UNIQUE_111 = 'A', UNIQUE_113 = '0123', IMPORT_NO = 'IMP-7' "
                                "WHERE OPE_NO = ?"),
                 {opeNo});

    QCOMPARE(write(ListOutputKind::List, everyRecord()).status, Status::Written);
    const WorkbookDump dump(target(ListOutputKind::List));
    const QString sheet = dump.sheetNames().value(0);
    for (int index = 0; index < captions.size(); ++index) {
        // Works up to column AZ, that is for ten captions; the longest row above has four.
        const QString column = QStringLiteral("A") + QChar(u'Q' + index); // AQ, AR, …
        QCOMPARE(dump.value(sheet, column + u'1').toString(), captions[index]);
        const QString value = dump.value(sheet, column + u'2').toString();
        if (captions[index] == QStringLiteral("名称111"))
            QCOMPARE(value, QStringLiteral("あり"));
        if (captions[index] == QStringLiteral("名称113"))
            QCOMPARE(value, QStringLiteral("0123")); // a free text stays text
    }
    // The import number follows its caption.
    const int importNo = captions.indexOf(QStringLiteral("取込番号"));
    if (importNo >= 0)
        QCOMPARE(dump.value(sheet, QStringLiteral("A") + QChar(u'Q' + importNo) + u'2').toString(),
                 QStringLiteral("IMP-7"));
}

void ListOutputTest::listRowsGrowToTheirWrappedText_data()
{
    QTest::addColumn<QString>("opeCd");
    QTest::addColumn<QString>("note"); // the free text 131
    QTest::addColumn<bool>("noteInUse");
    QTest::addColumn<double>("height"); // of row 2; 0 for the template's own

    // At 13 characters a line, 34 characters need three lines (13 + 13 + 8), as do the 28 of the
    // procedure's name (13 + 13 + 2). Three lines give the 45.0 expected below, 15 for each line.
    const QString note =
        QStringLiteral("持参薬の抗凝固薬を術前五日から休薬し、術後二日目に再開、経過観察を継続"); // 34
    // The procedure's name (28 characters) and the note wrap at 13 characters in their columns.
    QTest::newRow("one line each") << QStringLiteral("APPY") << QString() << false << 0.0;
    QTest::newRow("the longest procedure name") << QStringLiteral("CBGB") << QString() << false << 45.0;
    // The text is stored but its column is removed from the list, so it must not make the row
    // higher.
    QTest::newRow("a switched-off item's text") << QStringLiteral("APPY") << note << false << 0.0;
    QTest::newRow("the same text in use") << QStringLiteral("APPY") << note << true << 45.0;
}

// Office programs keep the heights a file gives: a row of wrapped text is as high as its lines.
void ListOutputTest::listRowsGrowToTheirWrappedText()
{
    QFETCH(QString, opeCd);
    QFETCH(QString, note);
    QFETCH(bool, noteInUse);
    QFETCH(double, height);
    // The flag means "stopped", hence the negation: an item in use is stored with 0.
    m_data->exec(QStringLiteral("UPDATE M_CODE SET STOP_FLG = ? WHERE KBN_CD = 100 AND CODE = '131'"),
                 {!noteInUse});
    const qint64 opeNo = add({QStringLiteral("0001"), QStringLiteral("W01"), 1});
    m_data->exec(QStringLiteral("UPDATE T_OPE SET OPE_CD = ?, UNIQUE_131 = ? WHERE OPE_NO = ?"),
                 {opeCd, note, opeNo});

    QCOMPARE(write(ListOutputKind::List, everyRecord()).status, Status::Written);
    const WorkbookDump dump(target(ListOutputKind::List));
    const QJsonObject heights =
        dump.sheet(dump.sheetNames().value(0)).value(QLatin1String("rowHeights")).toObject();
    QCOMPARE(heights.value(QLatin1String("2")).toDouble(), height);
}

// Removing a switched-off item's column moves the columns right of it whole, widths included.
void ListOutputTest::listColumnsKeepTheirWidthsPastRemovedItems()
{
    add({QStringLiteral("0001"), QStringLiteral("W01"), 1});
    QCOMPARE(write(ListOutputKind::List, everyRecord()).status, Status::Written);
    // The dump gives widths as ranges of columns, so the column is looked up between min and max,
    // both included. A column outside the ranges gives 0.
    const auto widthOf = [](const WorkbookDump& dump, int column) {
        for (const QJsonValue entry :
             dump.sheet(dump.sheetNames().value(0)).value(QLatin1String("columnWidths")).toArray()) {
            const QJsonObject range = entry.toObject();
            if (range.value(QLatin1String("min")).toInt() <= column &&
                column <= range.value(QLatin1String("max")).toInt())
                return range.value(QLatin1String("width")).toDouble();
        }
        return 0.0;
    };
    const WorkbookDump list(target(ListOutputKind::List));
    const WorkbookDump listTemplate(QStringLiteral(LIST_TEMPLATES) + u'/' +
                                    search_ope::listOutputTexts(ListOutputKind::List).templateName);
    // Every item is off in the installed database: the import time moves from BI (61) to AQ (43).
    QCOMPARE(list.value(list.sheetNames().value(0), QStringLiteral("AQ1")).toString(),
             QStringLiteral("取込日時"));
    // Column 43 of the list has to be as wide as column 61 of the template, where it came from.
    QCOMPARE(widthOf(list, 43), widthOf(listTemplate, 61));
    // Keeps the comparison above meaningful: if the template had equal widths in both places, it
    // would pass even when the widths stayed behind.
    QVERIFY(widthOf(listTemplate, 61) != widthOf(listTemplate, 43));
}

void ListOutputTest::patientDataSheetPerRecordInListOrder()
{
    // Item 121 is switched on and its neighbour 122 stays off, so the two rows 29 and 30 of the
    // sheet show both cases.
    m_data->exec(QStringLiteral("UPDATE M_CODE SET STOP_FLG = 0, CODE_NAME = '既往歴' WHERE KBN_CD = 100 AND "
                                "CODE = '121'"));
    const qint64 older = add({QStringLiteral("0001"), QStringLiteral("W01"), 9});
    const qint64 newer = add({QStringLiteral("0002"), QStringLiteral("W02"), 2});
    // Item 122 gets a value too, so that its empty row below comes from being switched off and not
    // from missing data.
    m_data->exec(QStringLiteral("UPDATE T_OPE SET UNIQUE_121 = 'True', UNIQUE_122 = 'True' WHERE OPE_NO = ?"),
                 {newer});

    const ListOutputOutcome outcome = write(ListOutputKind::PatientData, everyRecord());
    QCOMPARE(outcome.status, Status::Written);
    const WorkbookDump dump(target(ListOutputKind::PatientData));
    QCOMPARE(dump.problems(), QStringList());
    // One sheet per record, named by its record number. The operation of 2 days ago comes before
    // the one of 9 days ago, although it was added later.
    QCOMPARE(dump.sheetNames(), (QStringList{QString::number(newer), QString::number(older)}));
    const QString sheet = QString::number(newer);
    QCOMPARE(dump.value(sheet, QStringLiteral("D1")).toString(), sheet);
    QCOMPARE(dump.value(sheet, QStringLiteral("B3")).toString(), QStringLiteral("0002"));
    QCOMPARE(dump.value(sheet, QStringLiteral("B4")).toString(), QStringLiteral("佐藤 一郎"));
    QCOMPARE(dump.value(sheet, QStringLiteral("B6")).toString(), QStringLiteral("西病棟"));
    QCOMPARE(dump.value(sheet, QStringLiteral("B20")).toString(), QStringLiteral("1"));
    QCOMPARE(dump.value(sheet, QStringLiteral("D20")).toString(), QStringLiteral("30"));
    // Switched on: labelled; switched off: label and value empty.
    QCOMPARE(dump.value(sheet, QStringLiteral("A29")).toString(), QStringLiteral("既往歴"));
    // A stored 'True' is written as a readable text, not as the raw value.
    QCOMPARE(dump.value(sheet, QStringLiteral("B29")).toString(), QStringLiteral("チェックあり"));
    QVERIFY(!dump.value(sheet, QStringLiteral("A30")).isValid());
    QVERIFY(!dump.value(sheet, QStringLiteral("B30")).isValid());
}

void ListOutputTest::patientWorksheetOnlyForListedRecords()
{
    // Discharged, yet expected on the patient worksheet: this kind doesn't look at the discharge
    // date, unlike the ward worksheet.
    const qint64 observed = add({QStringLiteral("0001"), QStringLiteral("W01"), 3, true});
    add({QStringLiteral("0001"), QStringLiteral("W01"), 2, false, true}); // infection recorded
    // The day of the operation counts as day 1, so 30 days ago would be day 31, just past the
    // limit.
    add({QStringLiteral("0002"), QStringLiteral("W01"), 30});             // surveillance over
    const qint64 today = add({QStringLiteral("0002"), QStringLiteral("W02"), 0});

    // An empty notice means there is something to write.
    QCOMPARE(search_ope::emptyOutputNotice(ListOutputKind::PatientWorksheet, *m_data, everyRecord()),
             QString());
    const ListOutputOutcome outcome = write(ListOutputKind::PatientWorksheet, everyRecord());
    QCOMPARE(outcome.status, Status::Written);
    const WorkbookDump dump(target(ListOutputKind::PatientWorksheet));
    QCOMPARE(dump.problems(), QStringList());
    // Patient ID and record number together name the sheet, so several surgeries of one patient
    // get sheets of their own.
    const QString first = QStringLiteral("0002_%1").arg(today);
    QCOMPARE(dump.sheetNames(), (QStringList{first, QStringLiteral("0001_%1").arg(observed)}));
    QCOMPARE(dump.value(first, QStringLiteral("B3")).toString(), QStringLiteral("0002"));
    QCOMPARE(dump.value(first, QStringLiteral("B4")).toString(), QStringLiteral("佐藤 一郎"));
    QCOMPARE(dump.value(first, QStringLiteral("I3")).toString(),
             kToday.toString(QStringLiteral("yyyy/MM/dd")));
    QCOMPARE(dump.value(first, QStringLiteral("I6")).toInt(), 1);
    QCOMPARE(dump.value(first, QStringLiteral("J6")).toInt(), 30);
}

// A patient ID that sheet names can't hold (the import takes any) gets a safe, unique sheet name
// instead of stopping the whole worksheet.
void ListOutputTest::patientWorksheetSheetNamesMadeSafe()
{
    // A server enforces the column's length and would not take the 30-digit ID inserted below.
    if (test::ProgramFolderFixture::onServer())
        QSKIP("a patient ID longer than its column is kept only by a SQLite file");
    // Colon and slash are not allowed in sheet names and are expected as underscores.
    const QString slashed = QStringLiteral("12:34/56");
    // Sheet names hold at most 31 characters. With 30 digits and the underscore the name is full,
    // so the record number is cut off and the patient's two surgeries would end up with the same
    // name.
    const QString longId(30, u'7');
    for (const QString& prefCd : {slashed, longId})
        test::insertPatient(*m_data, prefCd, QStringLiteral("患者"), QDate(1960, 5, 1), QStringLiteral("F"));
    const qint64 first = add({slashed, QStringLiteral("W01"), 1});
    add({longId, QStringLiteral("W01"), 2});
    add({longId, QStringLiteral("W01"), 3});

    const ListOutputOutcome outcome = write(ListOutputKind::PatientWorksheet, everyRecord());
    QCOMPARE(outcome.status, Status::Written);
    QCOMPARE(outcome.written, 3);
    const WorkbookDump dump(target(ListOutputKind::PatientWorksheet));
    QCOMPARE(dump.problems(), QStringList());
    QStringList names = dump.sheetNames();
    // The checks are about the names and not their sequence, so the list is sorted first. A space
    // sorts before a digit, which puts the name with " (2)" ahead of the longer run of sevens.
    names.sort();
    // The repeated name is shortened to make room for its suffix: 27 digits and the four
    // characters of " (2)" are again 31.
    QCOMPARE(names, (QStringList{QStringLiteral("12_34_56_%1").arg(first),
                                 QString(27, u'7') + QStringLiteral(" (2)"), longId + u'_'}));
    // The cell keeps the patient ID as it is.
    QCOMPARE(dump.value(QStringLiteral("12_34_56_%1").arg(first), QStringLiteral("B3")).toString(), slashed);
}

void ListOutputTest::wardWorksheetOfToday()
{
    // An operation 4 days ago is on its fifth day, the 5 expected in column D.
    add({QStringLiteral("0001"), QStringLiteral("W01"), 4});
    add({QStringLiteral("0002"), QStringLiteral("W02"), 0});
    add({QStringLiteral("0002"), QStringLiteral("W01"), 1, true}); // discharged: not on the round
    add({QStringLiteral("0002"), QStringLiteral("W01"), 30});      // surveillance over

    const ListOutputOutcome outcome = write(ListOutputKind::WardWorksheet, everyRecord());
    QCOMPARE(outcome.status, Status::Written);
    // Two of the four records remain: one is discharged and one is past its 30 days.
    QCOMPARE(outcome.written, 2);
    const WorkbookDump dump(target(ListOutputKind::WardWorksheet));
    QCOMPARE(dump.problems(), QStringList());
    // The ward worksheet is a single sheet named after the day it is for.
    const QString sheet = kToday.toString(QStringLiteral("yyyyMMdd"));
    QCOMPARE(dump.sheetNames(), QStringList{sheet});
    QCOMPARE(dump.value(sheet, QStringLiteral("L1")).toString(),
             QStringLiteral("対象日：") + kToday.toString(QStringLiteral("yyyy/MM/dd")));
    // Wards in their order: 西病棟 (1) before 東病棟 (2); the day of the operation is day 1.
    const QList<QVariantList> rows = {
        {QStringLiteral("西病棟"), QStringLiteral("0002"), QStringLiteral("佐藤 一郎"), 1},
        {QStringLiteral("東病棟"), QStringLiteral("0001"), QStringLiteral("山田 花子"), 5}};
    // The records start in row 4, below the heading. The cells are compared as text, so the day
    // numbers 1 and 5 match whether they are stored as numbers or as text.
    for (int index = 0; index < rows.size(); ++index) {
        const int row = 4 + index;
        for (int column = 0; column < 4; ++column)
            QCOMPARE(dump.value(sheet, QString(QChar(u'A' + column)) + QString::number(row)).toString(),
                     rows[index][column].toString());
        // The height is expected on both record rows, the second of which lies below the first
        // record's row.
        QCOMPARE(dump.sheet(sheet)
                     .value(QLatin1String("rowHeights"))
                     .toObject()
                     .value(QString::number(row))
                     .toDouble(),
                 24.73);
    }
    // A4 is the first cell of the first record and M5 the last of the second, so these two corners
    // show that the borders reach across the table and down to its end.
    for (const QString& address : {QStringLiteral("A4"), QStringLiteral("M5")}) {
        const QJsonObject cell = dump.cell(sheet, address);
        for (const char* side : {"left", "right", "top", "bottom"})
            QCOMPARE(cell.value(QLatin1String(side)).toString(), QStringLiteral("thin"));
    }
    // Row 6 is the first without a record and must have no border.
    QVERIFY(dump.cell(sheet, QStringLiteral("A6")).value(QLatin1String("left")).toString().isEmpty());
}

void ListOutputTest::nothingToWriteLeavesNoFile_data()
{
    QTest::addColumn<ListOutputKind>("kind");
    QTest::addColumn<SearchConditions>("conditions");
    QTest::addColumn<QString>("notice");

    // When the search itself finds nothing, the four kinds give the same notice. When it finds
    // records that a worksheet leaves out, the notice states that worksheet's own conditions.
    const QString noMatch = QStringLiteral("検索条件に該当する手術情報がありません。");
    // No patient 9999 is inserted, so these conditions match nothing.
    const SearchConditions nobody = patient(QStringLiteral("9999"));
    QTest::newRow("list, no match") << ListOutputKind::List << nobody << noMatch;
    QTest::newRow("patient data, no match") << ListOutputKind::PatientData << nobody << noMatch;
    QTest::newRow("patient worksheet, no match") << ListOutputKind::PatientWorksheet << nobody << noMatch;
    QTest::newRow("ward worksheet, no match") << ListOutputKind::WardWorksheet << nobody << noMatch;
    QTest::newRow("patient worksheet, matches it doesn't list")
        << ListOutputKind::PatientWorksheet << patient(QStringLiteral("0001"))
        << QStringLiteral("ワークシート（患者別）の対象となる手術情報がありません。\n"
                          "（術後３０日以内で、感染の登録がない手術が対象です）");
    QTest::newRow("ward worksheet, matches it doesn't list")
        << ListOutputKind::WardWorksheet << patient(QStringLiteral("0001"))
        << QStringLiteral("ワークシート（病棟別）の対象となる手術情報がありません。\n"
                          "（退院日が空白で、術後３０日以内の手術が対象です）");
}

void ListOutputTest::nothingToWriteLeavesNoFile()
{
    QFETCH(ListOutputKind, kind);
    QFETCH(SearchConditions, conditions);
    QFETCH(QString, notice);
    // One record serves both worksheet rows: the infection keeps it off the patient worksheet and
    // the discharge off the ward worksheet. It is one day old, so the 30-day limit plays no part.
    add({QStringLiteral("0001"), QStringLiteral("W01"), 1, true, true});
    // The screen says it before asking for a file; the writer still refuses on its own.
    QCOMPARE(search_ope::emptyOutputNotice(kind, *m_data, conditions), notice);

    const ListOutputOutcome outcome = write(kind, conditions);
    // An output without records ends with a status and a notice for the caller to show, not with
    // an exception.
    QCOMPARE(outcome.status, Status::NothingToWrite);
    QCOMPARE(outcome.notice, notice);
    QVERIFY(QDir(m_out->path()).isEmpty());
}

void ListOutputTest::cancelLeavesNoFile_data()
{
    QTest::addColumn<ListOutputKind>("kind");
    QTest::newRow("list") << ListOutputKind::List;
    QTest::newRow("patient data") << ListOutputKind::PatientData;
    QTest::newRow("patient worksheet") << ListOutputKind::PatientWorksheet;
    QTest::newRow("ward worksheet") << ListOutputKind::WardWorksheet;
}

void ListOutputTest::cancelLeavesNoFile()
{
    QFETCH(ListOutputKind, kind);
    // The records are recent, not discharged and without infection, so each kind takes all three
    // and reports the same total.
    for (int record = 0; record < 3; ++record)
        add({QStringLiteral("0001"), QStringLiteral("W01"), record});
    QList<qint64> reported;
    // Refuses to go on at the second record. That is late enough for some output to exist already,
    // which the writer then has to remove.
    const ListOutputOutcome outcome = write(kind, everyRecord(), [&reported](qint64 done, qint64 total) {
        reported << done << total;
        return done < 2;
    });
    QCOMPARE(outcome.status, Status::Cancelled);
    // Pairs of done and total: 1 of 3, then 2 of 3. The third record is never reported, because
    // the refusal stops the work at once.
    QCOMPARE(reported, (QList<qint64>{1, 3, 2, 3}));
    QVERIFY(QDir(m_out->path()).isEmpty());
}

void ListOutputTest::missingTemplateLeavesNoFile()
{
    // Without a record the output could end as "nothing to write" before the template matters.
    add({QStringLiteral("0001"), QStringLiteral("W01"), 1});
    // Calls the list writer directly, because write() fills in the installed template's path. A
    // missing template is reported by an exception, unlike an empty or cancelled output.
    QVERIFY_THROWS_EXCEPTION(spreadsheet::Error,
                             search_ope::sub_output_ichiran_outputting(
                                 *m_data, everyRecord(), m_out->filePath(QStringLiteral("missing.xlsx")),
                                 target(ListOutputKind::List), [](qint64, qint64) { return true; }));
    QVERIFY(QDir(m_out->path()).isEmpty());
}

// The sheets written so far wait in scratch files: the owner's alone, beside the target rather than
// in the shared temporary folder, and gone with the output.
void ListOutputTest::scratchFilesArePrivateBesideTheTarget()
{
    // Two records, so that work is still left when the first one is reported and the scratch files
    // can be seen in use.
    for (int record = 0; record < 2; ++record)
        add({QStringLiteral("0001"), QStringLiteral("W01"), record});
    QTemporaryDir temporary;
    // Qt takes its temporary folder from TMPDIR on Unix, so a scratch file left there would land
    // in this otherwise empty folder. The output folder was created in init(), before the change,
    // and so lies outside it.
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    // A failing QCOMPARE returns from the function at once, so the variable is put back by a guard
    // and not by a last statement.
    const auto restore = qScopeGuard([&previous] { qputenv("TMPDIR", previous); });
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
    // Qt reports the current user's rights beside those of owner, group and others. Masking them
    // out leaves the permission bits of the file itself to compare.
    const QFile::Permissions user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    QStringList scratchFiles;
    QList<QFile::Permissions> permissions;

    const ListOutputOutcome outcome =
        write(ListOutputKind::PatientData, everyRecord(), [&](qint64 done, qint64) {
            // Looks while the output is under way, after the first of two records; by the end the
            // scratch files must be gone.
            if (done == 1) {
                // The scratch folder's name starts with a dot, so it is listed only with the
                // Hidden filter.
                for (const QFileInfo& folder :
                     QDir(m_out->path()).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
                    permissions << (folder.permissions() & ~user);
                    for (const QFileInfo& file : QDir(folder.filePath()).entryInfoList(everything)) {
                        // section() drops what follows the last hyphen, the part of the folder's
                        // name that changes from run to run, so the rest can be compared with a
                        // fixed text.
                        scratchFiles << folder.fileName().section(u'-', 0, -2) + u'/' + file.fileName();
                        permissions << (file.permissions() & ~user);
                    }
                }
            }
            return true;
        });
    QCOMPARE(outcome.status, Status::Written);
    QCOMPARE(scratchFiles, QStringList{QStringLiteral(".kovra-scratch/parts")});
    // The folder's permissions are noted before its file's: read, write and enter for the owner,
    // then read and write. Rights for the group or others would appear here as extra flags.
    QCOMPARE(permissions, (QList<QFile::Permissions>{QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner,
                                                     QFile::ReadOwner | QFile::WriteOwner}));
    // Hidden entries are listed too, so a scratch folder left behind would show up beside the
    // finished workbook.
    QCOMPARE(QDir(m_out->path()).entryList(everything),
             QStringList{QFileInfo(target(ListOutputKind::PatientData)).fileName()});
    QCOMPARE(QDir(temporary.path()).entryList(everything), QStringList());
}

void ListOutputTest::libreOfficeOpensTheList()
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // The test needs the program on the search path and is skipped without it, so a machine
    // without an office suite can still run the others.
    if (office.isEmpty())
        QSKIP("LibreOffice is not installed");
    const qint64 opeNo = add({QStringLiteral("0001"), QStringLiteral("W01"), 1});
    QCOMPARE(write(ListOutputKind::List, everyRecord()).status, Status::Written);
    QProcess convert;
    // Converts without a window and puts the result into the test's own output folder, which
    // cleanup() removes.
    convert.start(office, {QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           // comma-separated, double quotes, UTF-8
                           QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                           QStringLiteral("--outdir"), m_out->path(), target(ListOutputKind::List)});
    // Up to two minutes, since the first start of an office program can be slow.
    QVERIFY(convert.waitForFinished(120000));
    // The converted file keeps the workbook's base name and changes just the extension.
    QFile csv(QString(target(ListOutputKind::List)).replace(QStringLiteral(".xlsx"), QStringLiteral(".csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The caption line and one record; the empty part after the final line break is skipped.
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith(QStringLiteral("登録番号,管理ID,患者ID")));
    // The patient ID must come out as 0001: read as a number, the cell would have lost its zeros.
    QVERIFY(lines[1].startsWith(QString::number(opeNo) + QStringLiteral(",250400001,0001,山田 花子")));
}

// Creates an application object without a window system, which is enough because the outputs are
// written without widgets.
QTEST_GUILESS_MAIN(ListOutputTest)
#include "tst_list_output.moc"
