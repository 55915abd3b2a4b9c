/*
 * Checks the lookups behind the operation entry form: code lists, free item definitions, hospital
 * IDs, patient details and the age at operation. The database tests build their own
 * ProgramFolderFixture, change rows of its installed data through a connection, and only then call
 * the reader under test, so a change made by one test or data row never reaches another. The age
 * test needs no database and compares plain dates. Where a slot has a partner ending in _data,
 * QtTest calls the partner first and then runs the slot once per row.
 */
#include "db/Connection.h"
#include "libs/input_ope/CodeLists.h"
#include "libs/input_ope/FreeItemDefinitions.h"
#include "libs/input_ope/HospitalIds.h"
#include "libs/input_ope/PatientLookup.h"
#include "support/ProgramFolderFixture.h"

#include <QtTest>

using namespace kovra;
using namespace Qt::StringLiterals;
using input_ope::CodeList;
using input_ope::CodeLists;
using input_ope::Mode;

// Lets the enum travel through QVariant as a test data column, from addColumn<Mode> to QFETCH. The
// macro specializes a global template, so it has to stand outside the unnamed namespace below.
Q_DECLARE_METATYPE(input_ope::Mode)

namespace {

// Keeps the order of the entries, blank first entry included, so one comparison checks content and
// order together.
QStringList codes(const CodeList& list)
{
    QStringList result;
    for (const input_ope::CodeEntry& entry : list.entries)
        result << entry.code;
    return result;
}

// Counterpart of codes() for the text the user sees; the two differ in lists that show a name or a
// report code instead of the stored code.
QStringList shown(const CodeList& list)
{
    QStringList result;
    for (const input_ope::CodeEntry& entry : list.entries)
        result << entry.shown;
    return result;
}

// Wards, surgeons and one nurse; some of them closed for new records.
void addMasters(db::Connection& data)
{
    const QString ward =
        QStringLiteral("INSERT INTO M_WARD (WARD_CD, WARD_NAME, WARD_FLG, WARD_ORDER) VALUES (?, ?, ?, ?)");
    data.exec(ward, {QStringLiteral("W3"), QStringLiteral("東3"), true, 1});
    // Closed ward with the same order number as W1. In the stored mode the tie at 2 is broken by
    // the code, which gives W3, W1, W2; the new-record mode drops W2.
    data.exec(ward, {QStringLiteral("W2"), QStringLiteral("閉鎖病棟"), false, 2});
    data.exec(ward, {QStringLiteral("W1"), QStringLiteral("西2"), true, 2});
    // D2 goes in before D1, so that a list in insertion order would not match the expected order
    // by staff ID.
    test::insertStaff(data, {.id = QStringLiteral("D2"), .name = QStringLiteral("現職 医師")});
    test::insertStaff(data, {.id = QStringLiteral("D1"), .name = QStringLiteral("退職 医師")});
    // A member of staff who is not a doctor; N1 must be missing from the doctors in both modes.
    test::insertStaff(
        data,
        {.id = QStringLiteral("N1"), .name = QStringLiteral("看護 師"), .job = QStringLiteral("看護師")});
    // D1 has left: no longer offered for a new record, but still listed for a stored one, which
    // may name this doctor.
    data.exec(QStringLiteral("UPDATE M_USER SET ENROLLMENT = 0 WHERE USER_ID = 'D1'"));
}

} // namespace

// Holds no state between slots; what a test needs is local to it and goes when the slot returns.
class CodeListsTest : public QObject {
    Q_OBJECT

private slots:
    void restrictionsPerMode_data();
    void restrictionsPerMode();
    void shownTextsAndOrder();
    void freeItemDefinitions_data();
    void freeItemDefinitions();
    void hospitalIds();
    void findPatient();
    void ageAtOperation_data();
    void ageAtOperation();
};

// Both rows read the same master data, so the differences in the expected lists come from the mode
// alone.
void CodeListsTest::restrictionsPerMode_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QStringList>("wards");
    QTest::addColumn<QStringList>("doctors");
    QTest::addColumn<bool>("hasClosedProcedure");

    // WARD_ORDER, then WARD_CD; surgeons by staff ID, only those whose job is "医師".
    QTest::newRow("new record") << Mode::NewRecord << QStringList{u""_s, u"W3"_s, u"W1"_s}
                                << QStringList{u""_s, u"D2"_s} << false;
    QTest::newRow("stored record") << Mode::StoredRecord << QStringList{u""_s, u"W3"_s, u"W1"_s, u"W2"_s}
                                   << QStringList{u""_s, u"D1"_s, u"D2"_s} << true;
}

void CodeListsTest::restrictionsPerMode()
{
    QFETCH(Mode, mode);
    QFETCH(QStringList, wards);
    QFETCH(QStringList, doctors);
    QFETCH(bool, hasClosedProcedure);

    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    addMasters(*data);
    // Read after addMasters(), since the wards and staff inserted there have to be in the tables
    // by now.
    const CodeLists lists = input_ope::readCodeLists(*data, mode);

    QCOMPARE(codes(lists.wards), wards);
    QCOMPARE(codes(lists.doctors), doctors);
    // "BILI" is a total of the installed procedures, closed for entry.
    QCOMPARE(lists.procedures.indexOfCode(QStringLiteral("BILI")) > 0, hasClosedProcedure);
    // APPY is open in both modes. Without this check an empty procedure list would also satisfy
    // the expected absence of BILI. The comparison is "> 0" because index 0 belongs to the blank
    // entry.
    QVERIFY(lists.procedures.indexOfCode(QStringLiteral("APPY")) > 0);
    // Position 0 has to be an entirely blank entry, the choice that means nothing is selected. The
    // free lists are included because they must carry it even when the hospital has defined no
    // choices. Pointers keep the lists from being copied into the initializer list.
    for (const CodeList* list : {&lists.wards, &lists.procedures, &lists.asaClasses, &lists.sites,
                                 &lists.pathogens, &lists.opeFreeLists[2], &lists.ssiFreeLists[0]}) {
        const input_ope::CodeEntry& first = list->entries.front();
        QVERIFY(first.code.isEmpty() && first.shown.isEmpty() && first.name.isEmpty() &&
                first.description.isEmpty());
    }
}

// Prepares rows whose code, shown text and order disagree with each other, so that a reader taking
// the wrong column or sorting by the wrong one gives a different result.
void CodeListsTest::shownTextsAndOrder()
{
    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    addMasters(*data);
    // Gives class 3 a report code unlike its own code, which separates the two columns, and
    // switches the row off at the same time to show that this does not remove it from the list.
    data->exec(
        QStringLiteral("UPDATE M_CODE SET REPORT_CD = 'III', STOP_FLG = 1 WHERE KBN_CD = 8 AND CODE = '3'"));
    data->exec(QStringLiteral("UPDATE M_CODE SET ORDER_NO = 0 WHERE KBN_CD = 17 AND CODE = '0'"));
    const QString virus =
        QStringLiteral("INSERT INTO M_VIRUS (VIRUS_CODE, VIRUS_NAME, VIRUS_ORDER) VALUES (?, ?, ?)");
    // Inserted against their order numbers: V1 has 2 and V2 has 1, so MRSA must come first in the
    // list although its row and its code come second.
    data->exec(virus, {QStringLiteral("V1"), QStringLiteral("大腸菌"), 2});
    data->exec(virus, {QStringLiteral("V2"), QStringLiteral("MRSA"), 1});
    const QString choice =
        QStringLiteral("INSERT INTO M_CODE (KBN_CD, CODE, CODE_NAME, ORDER_NO) VALUES (?, ?, ?, ?)");
    // Group 212 supplies the second infection list, ssiFreeLists[1]. "b" is inserted first but
    // ordered second, so the result must be a, b.
    data->exec(choice, {212, QStringLiteral("b"), QStringLiteral("二番"), 2});
    data->exec(choice, {212, QStringLiteral("a"), QStringLiteral("一番"), 1});

    const CodeLists lists = input_ope::readCodeLists(*data, Mode::NewRecord);
    // In the new-record mode the closed ward W2 and the departed doctor D1 are gone, which leaves
    // one doctor after the blank entry.
    QCOMPARE(shown(lists.wards), (QStringList{u""_s, u"東3"_s, u"西2"_s}));
    QCOMPARE(shown(lists.doctors), (QStringList{u""_s, u"現職 医師"_s}));
    // Wound and ASA classes show the report code; a switched-off entry stays offered.
    QCOMPARE(codes(lists.woundClasses), (QStringList{u""_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    QCOMPARE(shown(lists.woundClasses), (QStringList{u""_s, u"1"_s, u"2"_s, u"III"_s, u"4"_s}));
    // Index 3 is class 3, because the blank entry takes index 0. Its description still comes from
    // the row's own text and not from the changed report code.
    QVERIFY(lists.woundClasses.entries[3].description.startsWith(QStringLiteral("クラスⅢ")));
    QCOMPARE(lists.asaClasses.entries[2].shown, QStringLiteral("2"));
    QCOMPARE(lists.asaClasses.entries[2].name, QStringLiteral("軽度の全身疾患を有する患者"));
    QCOMPARE(shown(lists.robots), (QStringList{u""_s, u"なし"_s, u"あり"_s}));
    // The drop-down shows words here, while the codes behind them stay 0 and 1; the form stores
    // the code.
    QCOMPARE(codes(lists.robots), (QStringList{u""_s, u"0"_s, u"1"_s}));
    // Procedures, sites and specimens show their codes, with their descriptions beside.
    const input_ope::CodeEntry& appendix = lists.procedures.entries[1];
    // The extra parentheses keep the commas of the braced list from being read as further macro
    // arguments.
    QCOMPARE((QStringList{appendix.code, appendix.shown, appendix.name}),
             (QStringList{u"APPY"_s, u"APPY"_s, u"虫垂の手術"_s}));
    const input_ope::CodeEntry& site = lists.sites.entries[1];
    QCOMPARE((QStringList{site.shown, site.name, site.description}),
             (QStringList{u"SIP"_s, u"表層切開創SSI（主切開創）"_s, u"表層切開創SSI"_s}));
    QCOMPARE(lists.specimens.entries[1].shown, QStringLiteral("0"));
    QCOMPARE(lists.specimens.entries[1].description,
             QStringLiteral("培養検査を行っていない。病原体は入力しない。"));
    QCOMPARE(shown(lists.pathogens), (QStringList{u""_s, u"MRSA"_s, u"大腸菌"_s}));
    QCOMPARE(codes(lists.ssiFreeLists[1]), (QStringList{u""_s, u"a"_s, u"b"_s}));
    // No choices were inserted for the first operation list, so only the blank entry remains; the
    // list itself is not empty.
    QCOMPARE(codes(lists.opeFreeLists[0]), QStringList{u""_s});
}

// The three digits of an item code give its section (1 operation, 2 infection), its kind (1 list,
// 2 check box, 3 text) and its number within the kind. "233" is thus the third text entry of the
// infection section, as its label says.
void CodeListsTest::freeItemDefinitions_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("update"); // applied to the item's row, or "delete"
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("inUse");
    QTest::addColumn<bool>("required");

    QTest::newRow("installed: switched off") << "111"
                                             << ""
                                             << "手術任意リスト１" << false << false;
    QTest::newRow("list, POINT 1") << "112"
                                   << "STOP_FLG = 0, POINT = 1"
                                   << "手術任意リスト２" << true << true;
    QTest::newRow("text, POINT 1") << "233"
                                   << "STOP_FLG = 0, POINT = 1"
                                   << "感染任意入力３" << true << true;
    QTest::newRow("text, POINT 0") << "131"
                                   << "STOP_FLG = 0, POINT = 0"
                                   << "手術任意入力１" << true << false;
    // POINT = 1 makes a list or a text entry required but has no effect on a check box, so
    // required stays false.
    QTest::newRow("check, POINT 1") << "221"
                                    << "STOP_FLG = 0, POINT = 1"
                                    << "感染任意チェック１" << true << false;
    // A missing row is not the same as a switched-off one: the item counts as in use, with an
    // empty label, and is not required.
    QTest::newRow("no row") << "122"
                            << "delete"
                            << "" << true << false;
}

void CodeListsTest::freeItemDefinitions()
{
    QFETCH(QString, code);
    QFETCH(QString, update);
    QFETCH(QString, label);
    QFETCH(bool, inUse);
    QFETCH(bool, required);

    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    // Three cases: "delete" removes the item's row, an empty text leaves it as installed, and
    // anything else becomes the SET clause. That clause is put into the statement as text because
    // a placeholder can stand only for a value; the code is bound.
    if (update == QStringLiteral("delete"))
        data->exec(QStringLiteral("DELETE FROM M_CODE WHERE KBN_CD = 100 AND CODE = ?"), {code});
    else if (!update.isEmpty())
        data->exec(QStringLiteral("UPDATE M_CODE SET %1 WHERE KBN_CD = 100 AND CODE = ?").arg(update),
                   {code});

    const input_ope::FreeItemDefinitions definitions = input_ope::readFreeItemDefinitions(*data);
    // Turns the digits, which start at 1, into indexes, which start at 0: "112" becomes at(0, 0,
    // 1). Comparing item.code afterwards confirms that the right item was reached.
    const input_ope::FreeItemDefinition& item =
        definitions.at(code[0].digitValue() - 1, code[1].digitValue() - 1, code[2].digitValue() - 1);
    QCOMPARE(item.code, code);
    QCOMPARE(item.label, label);
    QCOMPARE(item.inUse, inUse);
    QCOMPARE(item.required, required);
}

void CodeListsTest::hospitalIds()
{
    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    input_ope::HospitalIds ids = input_ope::readHospitalIds(*data);
    QCOMPARE((QStringList{ids.janisId, ids.orvenId}), (QStringList{u"99999"_s, u"999"_s}));

    // With the rows gone the reader must return empty IDs instead of failing.
    data->exec(QStringLiteral("DELETE FROM M_SYSTEM WHERE SYS_KEY IN ('JANIS_CD', 'ORVEN_CD')"));
    ids = input_ope::readHospitalIds(*data);
    QVERIFY(ids.janisId.isEmpty() && ids.orvenId.isEmpty());
}

// Covers a complete patient, a sex code without a name, an unknown ID and an ID in the wrong case.
void CodeListsTest::findPatient()
{
    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    const QString patient = QStringLiteral(
        "INSERT INTO M_PREF (PREF_CD, PREF_NAME, PREF_KANA, BIRTH_YMD, SEX_CD) VALUES (?, ?, ?, ?, ?)");
    data->exec(patient, {QStringLiteral("P1"), QStringLiteral("山田 花子"), QStringLiteral("ヤマダ ハナコ"),
                         QStringLiteral("1980-02-29"), QStringLiteral("F")});
    data->exec(patient, {QStringLiteral("P2"), QStringLiteral("不明 太郎"), QString(),
                         QStringLiteral("1990-01-01"), QStringLiteral("X")});

    const std::optional<input_ope::PatientShown> hanako = input_ope::findPatient(*data, QStringLiteral("P1"));
    QVERIFY(hanako);
    QCOMPARE((QStringList{hanako->name, hanako->kana, hanako->sexName}),
             (QStringList{u"山田 花子"_s, u"ヤマダ ハナコ"_s, u"女性"_s}));
    QCOMPARE(hanako->birthDate, QDate(1980, 2, 29));
    // A sex code without a known name gives an empty text; the patient still counts as found.
    QCOMPARE(input_ope::findPatient(*data, QStringLiteral("P2"))->sexName, QString());
    QVERIFY(!input_ope::findPatient(*data, QStringLiteral("P3")));
    // The ID has to match exactly: "p1" does not find P1.
    QVERIFY(!input_ope::findPatient(*data, QStringLiteral("p1")));
}

// Rows lie on or next to a birthday, where counting days and counting calendar years disagree.
// From 2023-03-01 to 2024-02-29 there are 365 days, yet the birthday is still a day away, so the
// age is 0. A date before birth gives a negative age, not 0.
void CodeListsTest::ageAtOperation_data()
{
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QDate>("operation");
    QTest::addColumn<int>("age");

    QTest::newRow("exactly twenty years") << QDate(2005, 4, 1) << QDate(2025, 4, 1) << 20;
    QTest::newRow("first birthday, 365 days") << QDate(2023, 3, 1) << QDate(2024, 2, 29) << 0;
    QTest::newRow("day of birth") << QDate(2024, 5, 5) << QDate(2024, 5, 5) << 0;
    QTest::newRow("one day before birth") << QDate(2024, 5, 5) << QDate(2024, 5, 4) << -1;
    QTest::newRow("eighty years less a day") << QDate(1945, 8, 15) << QDate(2025, 8, 14) << 79;
}

void CodeListsTest::ageAtOperation()
{
    QFETCH(QDate, birth);
    QFETCH(QDate, operation);
    QFETCH(int, age);
    QCOMPARE(input_ope::ageAtOperation(birth, operation), age);
}

// These tests create no widgets, so an application object without a GUI is enough and no display
// is needed.
QTEST_GUILESS_MAIN(CodeListsTest)
#include "tst_code_lists.moc"
