/*
 * Checks how surgery records are saved, changed, deleted and loaded by running the input_ope
 * functions on a real database and reading T_OPE back with plain SQL. A test builds a Store, whose
 * master data has to be in place before the definitions and code lists are read from it, then
 * saves a filled-in form. What was written is compared as a whole row of text, starting from
 * infectedRow() with the expected differences applied. What is loaded is compared as a flat list
 * of form fields plus the messages shown to the user. The load cases share one database; the other
 * tests start from a fresh one, which lets them rely on serial 1 and on exact row counts.
 */
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/OpeColumns.h"
#include "db/Sql.h"
#include "libs/input_ope/CodeLists.h"
#include "libs/input_ope/FreeItemDefinitions.h"
#include "libs/input_ope/OpeStore.h"
#include "support/InfectedRecordForm.h"
#include "support/ProgramFolderFixture.h"

#include <QSqlRecord>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace kovra;
using namespace Qt::StringLiterals;
using input_ope::OpeForm;

namespace {

// The save time decides the start of the record ID and the INPUT_DATE. April 2026 gives "2604",
// and serial 1 padded to five digits makes "260400001".
const QDateTime kNow(QDate(2026, 4, 15), QTime(9, 30));
// These two IDs are expected in JANIS_ID and ORVEN_ID of a new row. Tests that need an existing
// record copy this and fill in opeNo.
const input_ope::RecordContext kNewRecord{.janisId = u"12345"_s, .orvenId = u"678"_s};

// Masters the infected record refers to, the ward it moves to, its free list choices, and six free items
// in use: the first of each sort in both sections.
void addMasters(db::Connection& data)
{
    test::insertRecordMasters(data);
    // The second ward is needed by the update test, which moves the record from W01 to W02.
    test::insertWard(data, u"W02"_s, u"内科病棟"_s);
    const QString choice = u"INSERT INTO M_CODE (KBN_CD, CODE, CODE_NAME, ORDER_NO) VALUES (?, ?, ?, 1)"_s;
    data.exec(choice, {111, u"A1"_s, u"全身麻酔"_s});
    // List 112 gets a valid choice although its item stays out of use, so an empty UNIQUE_112
    // after saving can't be blamed on a missing choice.
    data.exec(choice, {112, u"A1"_s, u"全身麻酔"_s});
    data.exec(choice, {211, u"B1"_s, u"入院中"_s});
    // The digits of an item code give its place: 1 or 2 for the operation or infection section,
    // then 1, 2 or 3 for list, check or text, then the position. So 121 is the first check of the
    // operation section and is stored in UNIQUE_121.
    data.exec(
        u"UPDATE M_CODE SET STOP_FLG = 0 WHERE KBN_CD = 100 AND CODE IN ('111', '121', '131', '211', '221', '231')"_s);
    // The wound class shows its report code, which differs from the stored code here.
    data.exec(u"UPDATE M_CODE SET REPORT_CD = 'III' WHERE KBN_CD = 8 AND CODE = '3'"_s);
}

// The row saved from the infected record, "<null>" marking nulls; OPE_NO left out.
QMap<QString, QString> infectedRow()
{
    // The whole map is compared, so a column added to T_OPE fails the tests until it is listed
    // here. OPE_TIME holds the total and OPE_H and OPE_M its parts: 135 = 2 * 60 + 15. An unused
    // text column is empty rather than null, and an unset free check is "False". The quotes,
    // dashes and percent signs in CAUSE and UNIQUE_131 must come back exactly as entered.
    return {
        {u"PREF_CD"_s, u"0000000123"_s},
        {u"WARD_CD"_s, u"W01"_s},
        {u"HOSPITALIZATION_DATE"_s, u"2026-04-01"_s},
        {u"OPE_DATE"_s, u"2026-04-02"_s},
        {u"OPE_CD"_s, u"COLO"_s},
        {u"OPE_DOCTOR"_s, u"D001"_s},
        {u"OPE_H"_s, u"2"_s},
        {u"OPE_M"_s, u"15"_s},
        {u"OPE_TIME"_s, u"135"_s},
        {u"WOUND_CONTAMINATION"_s, u"3"_s},
        {u"ASA"_s, u"2"_s},
        {u"EMERGENCY"_s, u"0"_s},
        {u"ENDOSCOPE"_s, u"1"_s},
        {u"BURIED"_s, u"0"_s},
        {u"COLOSTOMY"_s, u"1"_s},
        {u"SSI"_s, u"1"_s},
        {u"SSI_DATE"_s, u"2026-04-20"_s},
        {u"DEPTH"_s, u"SIP"_s},
        {u"SPECIMEN"_s, u"1"_s},
        {u"VIRUS_1"_s, u"V01"_s},
        {u"VIRUS_2"_s, u"V02"_s},
        {u"VIRUS_3"_s, u""_s},
        {u"VIRUS_4"_s, u""_s},
        {u"CAUSE"_s, u"O'Brien'; DROP TABLE T_OPE; -- 100%"_s},
        {u"CAUSE_SUBCUTANEOUS_ABSCESS"_s, u"1"_s},
        {u"CAUSE_ANASTOMOTIC_LEAKAGE"_s, u"0"_s},
        {u"CAUSE_RESIDUAL_ABSCESS"_s, u"0"_s},
        {u"DISCHARGE_DATE"_s, u"2026-04-30"_s},
        {u"JANIS_ID"_s, u"12345"_s},
        {u"ORVEN_ID"_s, u"678"_s},
        {u"INPUT_DATE"_s, u"2026-04-15 09:30:00"_s},
        {u"IMPORT_TIME"_s, u"<null>"_s},
        {u"OPE_ID_YY"_s, u"26"_s},
        {u"OPE_ID_MM"_s, u"04"_s},
        {u"OPE_ID_SERIAL"_s, u"1"_s},
        {u"OPE_ID"_s, u"260400001"_s},
        {u"IMPORT_NO"_s, u""_s},
        {u"UNIQUE_111"_s, u"A1"_s},
        {u"UNIQUE_112"_s, u""_s},
        {u"UNIQUE_113"_s, u""_s},
        {u"UNIQUE_121"_s, u"True"_s},
        {u"UNIQUE_122"_s, u"False"_s},
        {u"UNIQUE_123"_s, u"False"_s},
        {u"UNIQUE_131"_s, u"it's 50% -- \"done\""_s},
        {u"UNIQUE_132"_s, u""_s},
        {u"UNIQUE_133"_s, u""_s},
        {u"UNIQUE_211"_s, u"B1"_s},
        {u"UNIQUE_212"_s, u""_s},
        {u"UNIQUE_213"_s, u""_s},
        {u"UNIQUE_221"_s, u"True"_s},
        {u"UNIQUE_222"_s, u"False"_s},
        {u"UNIQUE_223"_s, u"False"_s},
        {u"UNIQUE_231"_s, u"所見あり"_s},
        {u"UNIQUE_232"_s, u""_s},
        {u"UNIQUE_233"_s, u""_s},
        {u"OTHER_TEXT"_s, u""_s},
        {u"ROBOT"_s, u"1"_s},
    };
}

// Reads the row without going through loadRecord, so that a mistake made alike in saving and
// loading can't hide itself.
QMap<QString, QString> storedRow(db::Connection& data, qint64 opeNo)
{
    QSqlQuery query = data.exec(u"SELECT * FROM T_OPE WHERE OPE_NO = ?"_s, {opeNo});
    QMap<QString, QString> row;
    // A missing row gives an empty map, which then fails the caller's comparison.
    if (!query.next())
        return row;
    const QSqlRecord record = query.record();
    // A null value would turn into an empty string in toString(), so it gets its own marker;
    // otherwise a null and an empty column would compare as equal.
    for (int i = 0; i < record.count(); ++i)
        if (db::sql::columnName(record, i) != u"OPE_NO"_s)
            row.insert(db::sql::columnName(record, i),
                       query.isNull(i) ? u"<null>"_s : query.value(i).toString());
    return row;
}

// "COLUMN=value" pairs applied over a row.
QMap<QString, QString> with(QMap<QString, QString> row, const QStringList& changes)
{
    // The text is split at the first equals sign, so a value may contain more of them. "DEPTH="
    // sets an empty string, and "SSI_DATE=<null>" matches the marker written by storedRow(). A
    // misspelt column name adds a new key and makes the comparison fail.
    for (const QString& change : changes)
        row.insert(change.section(u'=', 0, 0), change.section(u'=', 1));
    return row;
}

// Every field of a form as "field=value", for comparing whole forms.
QStringList fields(const OpeForm& form)
{
    // The names before the equals sign are also used by the load cases to find the field they
    // expect to be emptied. A new member of OpeForm isn't compared until it is added here.
    QStringList result = {
        u"prefCd="_s + form.prefCd,
        u"patientName="_s + form.patientName,
        u"birthDate="_s + form.birthDate,
        u"hospitalizationDate="_s + form.hospitalizationDate,
        u"wardCd="_s + form.wardCd,
        u"dischargeDate="_s + form.dischargeDate,
        u"opeDate="_s + form.opeDate,
        u"opeTime="_s + form.opeTime,
        u"doctorId="_s + form.doctorId,
        u"opeCd="_s + form.opeCd,
        u"woundCd="_s + form.woundCd,
        u"asaCd="_s + form.asaCd,
        u"emergencyCd="_s + form.emergencyCd,
        u"endoscopeCd="_s + form.endoscopeCd,
        u"robotCd="_s + form.robotCd,
        u"implantCd="_s + form.implantCd,
        u"stomaCd="_s + form.stomaCd,
        u"ssiDate="_s + form.ssiDate,
        u"siteCd="_s + form.siteCd,
        u"specimenCd="_s + form.specimenCd,
        u"subcutaneousCd="_s + form.subcutaneousCd,
        u"anastomoticCd="_s + form.anastomoticCd,
        u"residualCd="_s + form.residualCd,
        u"cause="_s + form.cause,
    };
    // Numbered from 1, so pathogenCds[1] appears as "pathogen2".
    for (int i = 0; i < 4; ++i)
        result << u"pathogen%1="_s.arg(i + 1) + form.pathogenCds[i];
    // Yields names such as opeList1, opeCheck1 and ssiText3. The value is the last argument filled
    // in, so a percent sign inside a free text is not taken for another placeholder.
    for (const auto& [section, values] :
         {std::pair{u"ope"_s, &form.opeFree}, std::pair{u"ssi"_s, &form.ssiFree}})
        for (int i = 0; i < 3; ++i)
            result << u"%1List%2=%3"_s.arg(section).arg(i + 1).arg(values->lists[i])
                   << u"%1Check%2=%3"_s.arg(section).arg(i + 1).arg(values->checks[i] ? u"true"_s
                                                                                      : u"false"_s)
                   << u"%1Text%2=%3"_s.arg(section).arg(i + 1).arg(values->texts[i]);
    return result;
}

// Joins title and text as "title|text" and keeps the order, so a test checks the kind of message
// as well as its wording.
QStringList messages(const input_ope::LoadedRecord& loaded)
{
    QStringList result;
    for (const input_ope::LoadMessage& message : loaded.messages)
        result << message.title + u'|' + message.text;
    return result;
}

// The member order matters: the connection is made from the fixture, so the fixture is declared
// first, and it is destroyed last, after the connection has gone.
struct Store {
    test::ProgramFolderFixture fixture;
    std::unique_ptr<db::Connection> data = fixture.data();
    input_ope::FreeItemDefinitions definitions;
    input_ope::CodeLists lists;

    Store()
    {
        // The masters come first because the definitions and lists are read from the database
        // right after; read earlier, they would miss the choices and the items switched on here.
        addMasters(*data);
        definitions = input_ope::readFreeItemDefinitions(*data);
        lists = input_ope::readCodeLists(*data, input_ope::Mode::StoredRecord);
    }
};

} // namespace

// Qt Test calls initTestCase() first and then the other slots in the order declared. A slot ending
// in _data supplies the rows for the test of the same name, which runs once per row.
class OpeStoreTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void recordIdDraw_data();
    void recordIdDraw();
    void writerWaitsForAnotherWriter();
    void concurrentSavesGetDistinctIds();
    void savedColumns_data();
    void savedColumns();
    void updateKeepsIdsAndClearsImport();
    void deleteRemovesOnlyThatRecord();
    void updateOfRecordDeletedElsewhereFails();
    void loadRoundTrip();
    void loadReportsStoredValues_data();
    void loadReportsStoredValues();

private:
    // The load cases each add records of their own to one shared database.
    std::unique_ptr<Store> m_loadStore;
};

void OpeStoreTest::initTestCase()
{
    // Built here because the load test runs once per data row and would otherwise set up a
    // database for each of them.
    m_loadStore = std::make_unique<Store>();
}

void OpeStoreTest::recordIdDraw_data()
{
    QTest::addColumn<QStringList>("storedIds");
    QTest::addColumn<bool>("imported");
    QTest::addColumn<QString>("expected");

    // With nothing stored for the month the serial starts at 1.
    QTest::newRow("first of the month") << QStringList{} << false << "260400001";
    // Three records exist with 7 as the largest serial. Counting them would give 4, an unused
    // number here but one that would lead to a duplicate later; the expected serial is 7 + 1 = 8.
    QTest::newRow("largest serial, not the count")
        << QStringList{u"260400001"_s, u"260400002"_s, u"260400007"_s} << false << "260400008";
    // Five digits is the minimum width, not a limit: 99999 + 1 gives 100000 and the ID grows to
    // ten characters.
    QTest::newRow("six-digit serial") << QStringList{u"260499999"_s} << false << "2604100000";
    // The serial is everything after the first four characters, here 1234567, so nothing may be
    // cut off at five or six digits.
    QTest::newRow("seven-digit serial") << QStringList{u"26041234567"_s} << false << "26041234568";
    // Covers the month before, the same month of another year and the month after. Year and month
    // must both match, so the draw starts again at 1.
    QTest::newRow("other months don't count")
        << QStringList{u"260300005"_s, u"250400009"_s, u"260500003"_s} << false << "260400001";
    QTest::newRow("imported rows count") << QStringList{u"260400003"_s} << true << "260400004";
}

void OpeStoreTest::recordIdDraw()
{
    QFETCH(QStringList, storedIds);
    QFETCH(bool, imported);
    QFETCH(QString, expected);

    Store store;
    for (const QString& id : storedIds)
        test::insertSurgery(*store.data, {.opeId = id});
    // Marks all the stored rows as imported before the new record is saved, so the new one is not
    // affected.
    if (imported)
        store.data->exec(u"UPDATE T_OPE SET IMPORT_NO = 'I-1', IMPORT_TIME = '2026-04-02 10:00:00'"_s);

    const input_ope::SavedRecord saved =
        input_ope::insertRecord(*store.data, test::infectedRecordForm(), store.definitions, kNewRecord, kNow);
    QCOMPARE(saved.opeId, expected);
    const QMap<QString, QString> row = storedRow(*store.data, saved.opeNo);
    // The parts are cut from the expected ID: "260400008" gives "26", "04" and "00008". The serial
    // is stored as a plain number, so its padding is removed through toLongLong(), while the month
    // keeps its leading zero.
    QCOMPARE(
        (QStringList{row[u"OPE_ID_YY"_s], row[u"OPE_ID_MM"_s], row[u"OPE_ID_SERIAL"_s], row[u"OPE_ID"_s]}),
        (QStringList{expected.left(2), expected.mid(2, 2), QString::number(expected.mid(4).toLongLong()),
                     expected}));
    // Formatting the same date and serial directly must give the ID that the save produced.
    QCOMPARE(input_ope::formatRecordId(kNow.date(), expected.mid(4).toLongLong()).text, expected);
}

// While one workstation saves, another's save waits for it and, past its patience, fails without
// drawing anything; afterwards it continues from the first one's serial.
void OpeStoreTest::writerWaitsForAnotherWriter()
{
    Store store;
    // A second connection to the same database, so its save has to compete with the transaction
    // held open on store.data.
    const auto other = db::Connection::open(store.fixture.connectionString(), 200);
    const OpeForm form = test::infectedRecordForm();

    // The enclosing write() keeps the transaction open after the first insert has returned;
    // without it that insert would be finished and there would be nothing to wait for.
    store.data->write([&] {
        // A failed check in here leaves only the lambda, not the test function.
        QCOMPARE(input_ope::insertRecord(*store.data, form, store.definitions, kNewRecord, kNow).opeId,
                 u"260400001"_s);
        // Both saves run on this one thread, so the first can't finish while the second is
        // waiting, and the second has to give up with an exception.
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 input_ope::insertRecord(*other, form, store.definitions, kNewRecord, kNow));
    });
    // The failed save must not leave a transaction open, since the same connection is used again
    // next.
    QVERIFY(!other->inTransaction());
    // Serial 2 shows two things: the first record is seen once it is committed, and the failed
    // attempt used up no number.
    QCOMPARE(input_ope::insertRecord(*other, form, store.definitions, kNewRecord, kNow).opeId,
             u"260400002"_s);
}

void OpeStoreTest::concurrentSavesGetDistinctIds()
{
    Store store;
    const OpeForm form = test::infectedRecordForm();
    constexpr int kPerWorkstation = 25;
    // Both threads may add to it, hence the atomic.
    std::atomic<int> failures = 0;
    const auto workstation = [&] {
        // An exception that leaves a thread function ends the whole program, so it is caught and
        // counted here. The thread then stops saving, which the count after the joins reports.
        try {
            // Opened inside the thread because a Qt SQL connection may only be used from the
            // thread that created it.
            const auto data = store.fixture.data();
            for (int i = 0; i < kPerWorkstation; ++i)
                input_ope::insertRecord(*data, form, store.definitions, kNewRecord, kNow);
        } catch (const db::DbError&) {
            ++failures;
        }
    };
    std::thread first(workstation);
    std::thread second(workstation);
    // Both threads use the store and the form by reference, so they must have ended before the
    // results are read and those objects go out of scope.
    first.join();
    second.join();

    QCOMPARE(failures.load(), 0);
    QSqlQuery ids =
        store.data->exec(u"SELECT count(*), count(DISTINCT OPE_ID), MAX(OPE_ID_SERIAL) FROM T_OPE"_s);
    QVERIFY(ids.next());
    // With 25 saves on each side all three numbers must be 50: no save lost, no ID given twice,
    // and no serial skipped.
    QCOMPARE((QList<int>{ids.value(0).toInt(), ids.value(1).toInt(), ids.value(2).toInt()}),
             (QList<int>{2 * kPerWorkstation, 2 * kPerWorkstation, 2 * kPerWorkstation}));
}

void OpeStoreTest::savedColumns_data()
{
    QTest::addColumn<QString>("ssiDate");
    QTest::addColumn<QString>("opeTime");
    QTest::addColumn<QString>("otherDates"); // admission and discharge date
    QTest::addColumn<QStringList>("changes");

    // The admission date is given without leading zeros and is still expected as 2026-04-01 in the
    // row.
    QTest::newRow("infection, 135 minutes") << "2026/04/20"
                                            << "135"
                                            << "2026/4/1" << QStringList{};
    // Digits typed in full width must be stored as the ordinary number 135.
    QTest::newRow("full-width minutes") << "2026/04/20"
                                        << "１３５"
                                        << "2026/04/01" << QStringList{};
    // Zero is a real duration and is stored as 0 in all three columns, not as an empty or null
    // value.
    QTest::newRow("0 minutes") << "2026/04/20"
                               << "0"
                               << "2026/04/01" << QStringList{u"OPE_H=0"_s, u"OPE_M=0"_s, u"OPE_TIME=0"_s};
    // An empty date becomes null, unlike an empty text, which is stored as an empty string.
    QTest::newRow("no admission or discharge date")
        << "2026/04/20"
        << "135"
        << "" << QStringList{u"HOSPITALIZATION_DATE=<null>"_s, u"DISCHARGE_DATE=<null>"_s};
    // The section still holds its choices, as the screen does after the date was removed.
    QTest::newRow("no infection date") << ""
                                       << "135"
                                       << "2026/04/01"
                                       << QStringList{u"SSI=0"_s,
                                                      u"SSI_DATE=<null>"_s,
                                                      u"DEPTH="_s,
                                                      u"SPECIMEN="_s,
                                                      u"VIRUS_1="_s,
                                                      u"VIRUS_2="_s,
                                                      u"CAUSE="_s,
                                                      u"CAUSE_SUBCUTANEOUS_ABSCESS="_s,
                                                      u"CAUSE_ANASTOMOTIC_LEAKAGE="_s,
                                                      u"CAUSE_RESIDUAL_ABSCESS="_s,
                                                      u"UNIQUE_211="_s,
                                                      u"UNIQUE_221=False"_s,
                                                      u"UNIQUE_231="_s};
}

void OpeStoreTest::savedColumns()
{
    QFETCH(QString, ssiDate);
    QFETCH(QString, opeTime);
    QFETCH(QString, otherDates);
    QFETCH(QStringList, changes);

    Store store;
    OpeForm form = test::infectedRecordForm();
    // Only the date is changed, not the rest of the infection section. Without a date the save
    // itself has to set SSI to 0 and blank the section, where the free check becomes "False" but
    // the three cause flags become empty.
    form.ssiDate = ssiDate;
    form.opeTime = opeTime;
    form.hospitalizationDate = otherDates;
    // An empty otherDates clears both dates; any other value sets the admission date alone and
    // leaves the discharge date of the form.
    form.dischargeDate = otherDates.isEmpty() ? QString() : form.dischargeDate;

    const input_ope::SavedRecord saved =
        input_ope::insertRecord(*store.data, form, store.definitions, kNewRecord, kNow);
    QCOMPARE(saved.opeId, u"260400001"_s);
    // Comparing the entire row also shows a column that changed without being listed in the data
    // row.
    QCOMPARE(storedRow(*store.data, saved.opeNo), with(infectedRow(), changes));
}

// A record that came from an import, saved again after the hospital's IDs changed.
void OpeStoreTest::updateKeepsIdsAndClearsImport()
{
    Store store;
    const qint64 opeNo =
        input_ope::insertRecord(*store.data, test::infectedRecordForm(), store.definitions, kNewRecord, kNow)
            .opeNo;
    // No condition is needed, as this is the only record in the table.
    store.data->exec(u"UPDATE T_OPE SET IMPORT_NO = 'I-7', IMPORT_TIME = '2026-04-16 08:00:00'"_s);
    store.data->exec(u"UPDATE M_SYSTEM SET SYS_VALUES = '55555' WHERE SYS_KEY IN ('JANIS_CD', 'ORVEN_CD')"_s);
    // Taken after the import marks and the new hospital IDs are in place, so that the differences
    // found below come from the update alone.
    const QMap<QString, QString> before = storedRow(*store.data, opeNo);

    std::optional<input_ope::LoadedRecord> loaded =
        input_ope::loadRecord(*store.data, opeNo, store.lists, store.definitions);
    QVERIFY(loaded);
    loaded->form.wardCd = u"W02"_s;
    loaded->form.opeTime = u"60"_s;
    // The other infection fields stay filled in the form, so their blanks in the row are the work
    // of updateRecord().
    loaded->form.ssiDate.clear();
    // The later month would start a new ID with "2605" if one were drawn; the record must keep the
    // "2604" ID it has.
    const QDateTime later(QDate(2026, 5, 2), QTime(14, 5, 6));
    input_ope::updateRecord(*store.data, loaded->form, store.definitions, loaded->record, later);

    // The list names what may change: 60 minutes become 1 hour and 0 minutes, and the import marks
    // are cleared. The record ID and its parts, JANIS_ID and ORVEN_ID are not listed, so they must
    // keep their old values although M_SYSTEM now says 55555.
    QCOMPARE(storedRow(*store.data, opeNo), with(before, {u"WARD_CD=W02"_s,
                                                          u"OPE_TIME=60"_s,
                                                          u"OPE_H=1"_s,
                                                          u"OPE_M=0"_s,
                                                          u"SSI=0"_s,
                                                          u"SSI_DATE=<null>"_s,
                                                          u"DEPTH="_s,
                                                          u"SPECIMEN="_s,
                                                          u"VIRUS_1="_s,
                                                          u"VIRUS_2="_s,
                                                          u"CAUSE="_s,
                                                          u"CAUSE_SUBCUTANEOUS_ABSCESS="_s,
                                                          u"CAUSE_ANASTOMOTIC_LEAKAGE="_s,
                                                          u"CAUSE_RESIDUAL_ABSCESS="_s,
                                                          u"UNIQUE_211="_s,
                                                          u"UNIQUE_221=False"_s,
                                                          u"UNIQUE_231="_s,
                                                          u"INPUT_DATE=2026-05-02 14:05:06"_s,
                                                          u"IMPORT_NO="_s,
                                                          u"IMPORT_TIME=<null>"_s}));
    // The update must change the row in place, not add a second one.
    QCOMPARE(store.data->scalar(u"SELECT count(*) FROM T_OPE"_s).toInt(), 1);
}

void OpeStoreTest::deleteRemovesOnlyThatRecord()
{
    Store store;
    const OpeForm form = test::infectedRecordForm();
    const qint64 first =
        input_ope::insertRecord(*store.data, form, store.definitions, kNewRecord, kNow).opeNo;
    // Saved from the same form, so the two rows differ in their record number and ID but not in
    // what was entered.
    const qint64 second =
        input_ope::insertRecord(*store.data, form, store.definitions, kNewRecord, kNow).opeNo;

    input_ope::deleteRecord(*store.data, first);
    // loadRecord() answers with an empty optional for a record that doesn't exist, not with an
    // exception.
    QVERIFY(!input_ope::loadRecord(*store.data, first, store.lists, store.definitions));
    QVERIFY(input_ope::loadRecord(*store.data, second, store.lists, store.definitions));
    QCOMPARE(store.data->scalar(u"SELECT count(*) FROM T_OPE"_s).toInt(), 1);
}

// Another workstation deleted the record while it was open: saving it must fail, not report success
// and not bring the record back.
void OpeStoreTest::updateOfRecordDeletedElsewhereFails()
{
    Store store;
    const OpeForm form = test::infectedRecordForm();
    const qint64 opeNo =
        input_ope::insertRecord(*store.data, form, store.definitions, kNewRecord, kNow).opeNo;
    // Deleting on the same connection is enough here: what counts is that the row is gone before
    // the update runs.
    input_ope::deleteRecord(*store.data, opeNo);

    input_ope::RecordContext record = kNewRecord;
    // The context still names the deleted row, as it would on a screen opened earlier.
    record.opeNo = opeNo;
    QVERIFY_THROWS_EXCEPTION(db::DbError,
                             input_ope::updateRecord(*store.data, form, store.definitions, record, kNow));
    // The failure has to end the transaction too, or later work on this connection would run
    // inside it.
    QVERIFY(!store.data->inTransaction());
    QCOMPARE(store.data->scalar(u"SELECT count(*) FROM T_OPE"_s).toInt(), 0);
}

// What was saved loads back unchanged, but for the switched-off items, which are never kept.
void OpeStoreTest::loadRoundTrip()
{
    Store store;
    const OpeForm form = test::infectedRecordForm();
    const qint64 opeNo =
        input_ope::insertRecord(*store.data, form, store.definitions, kNewRecord, kNow).opeNo;

    const std::optional<input_ope::LoadedRecord> loaded =
        input_ope::loadRecord(*store.data, opeNo, store.lists, store.definitions);
    QVERIFY(loaded);
    // A record saved from valid choices must load without a single message.
    QCOMPARE(messages(*loaded), QStringList{});
    OpeForm expected = form;
    // Index 1 is the second item of each sort, such as 112 or 222, which addMasters() leaves out
    // of use. The third items aren't cleared here, so the form has to leave them empty.
    for (input_ope::FreeItemValues* values : {&expected.opeFree, &expected.ssiFree}) {
        values->lists[1].clear();
        values->checks[1] = false;
        values->texts[1].clear();
    }
    QCOMPARE(fields(loaded->form), fields(expected));
    // The context returned with the form is what a later update works with, so its number and IDs
    // are checked as well.
    QCOMPARE((QStringList{QString::number(loaded->record.opeNo), loaded->record.opeId, loaded->record.janisId,
                          loaded->record.orvenId}),
             (QStringList{QString::number(opeNo), u"260400001"_s, u"12345"_s, u"678"_s}));
}

void OpeStoreTest::loadReportsStoredValues_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("field"); // emptied in the loaded form
    QTest::addColumn<QStringList>("expectedMessages");

    // A variant that has a type but no value is bound as an SQL null, which differs from the empty
    // string used in other rows.
    const QVariant null = QVariant(QMetaType::fromType<QString>());
    QTest::newRow("ward no longer in M_WARD") << "WARD_CD" << QVariant(u"W99"_s) << "wardCd"
                                              << QStringList{u"データエラー|病棟が正しくありません。"_s};
    // For the ward a null is reported but an empty string, in the next row, is accepted silently.
    QTest::newRow("null ward") << "WARD_CD" << null << "wardCd"
                               << QStringList{u"データエラー|病棟が正しくありません。"_s};
    QTest::newRow("empty ward") << "WARD_CD" << QVariant(u""_s) << "wardCd" << QStringList{};
    QTest::newRow("null ASA") << "ASA" << null << "asaCd"
                              << QStringList{u"データエラー|ASAが正しくありません。"_s};
    // addMasters() gave wound class 3 the report code III. Only the stored code counts when
    // loading, so III is refused.
    QTest::newRow("wound class by its report code")
        << "WOUND_CONTAMINATION" << QVariant(u"III"_s) << "woundCd"
        << QStringList{u"データエラー|創分類が正しくありません。"_s};
    // A null here gives an empty field without a message, whereas a null ASA is reported; an
    // unknown code is reported for both.
    QTest::newRow("null robot") << "ROBOT" << null << "robotCd" << QStringList{};
    QTest::newRow("unknown robot") << "ROBOT" << QVariant(u"9"_s) << "robotCd"
                                   << QStringList{u"データエラー|ロボット支援が正しくありません。"_s};
    // The date cases use text of different kinds: a thirteenth month, a plain word, a 30 February
    // and a missing separator. Each empties its field and the record still loads.
    QTest::newRow("unreadable admission date")
        << "HOSPITALIZATION_DATE" << QVariant(u"2026/13/01"_s) << "hospitalizationDate"
        << QStringList{u"データエラー|入院日が正しくありません。"_s};
    QTest::newRow("unreadable operation date") << "OPE_DATE" << QVariant(u"yesterday"_s) << "opeDate"
                                               << QStringList{u"データエラー|手術日が正しくありません。"_s};
    // This message has a different title from the other date messages, and the test holds it to
    // that.
    QTest::newRow("unreadable discharge date")
        << "DISCHARGE_DATE" << QVariant(u"2026-02-30"_s) << "dischargeDate"
        << QStringList{u"エラー|退院日が正しくありません。"_s};
    QTest::newRow("unreadable infection date") << "SSI_DATE" << QVariant(u"2026-0420"_s) << "ssiDate"
                                               << QStringList{u"データエラー|感染日が正しくありません。"_s};
    QTest::newRow("unknown pathogen") << "VIRUS_2" << QVariant(u"V99"_s) << "pathogen2"
                                      << QStringList{u"データエラー|病原体２が正しくありません。"_s};
    QTest::newRow("null site") << "DEPTH" << null << "siteCd" << QStringList{};
    QTest::newRow("unknown free list choice")
        << "UNIQUE_111" << QVariant(u"ZZ"_s) << "opeList1"
        << QStringList{u"データエラー|手術任意リスト１が正しくありません。"_s};
    QTest::newRow("unknown infection free list choice")
        << "UNIQUE_211" << QVariant(u"ZZ"_s) << "ssiList1"
        << QStringList{u"データエラー|感染任意リスト１が正しくありません。"_s};
    QTest::newRow("null free text") << "UNIQUE_131" << null << "opeText1" << QStringList{};
    // Only the exact text "True" counts as checked. Any other spelling loads as unchecked and
    // gives no message.
    QTest::newRow("free check not True")
        << "UNIQUE_121" << QVariant(u"true"_s) << "opeCheck1" << QStringList{};
}

void OpeStoreTest::loadReportsStoredValues()
{
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(QString, field);
    QFETCH(QStringList, expectedMessages);
    // The skip comes before the inserts, so a skipped row adds nothing to the shared database.
    if (test::ProgramFolderFixture::onServer() &&
        db::ope_columns::named(column).kind == db::ColumnKind::Date && !stored.isNull())
        QSKIP("an unreadable date is kept only by a file: the server's date column refuses it");

    Store& store = *m_loadStore;
    const OpeForm form = test::infectedRecordForm();
    // Two records are saved from the same form: this one gets the odd value by its number, and the
    // next stays as saved to show what a normal load gives.
    const qint64 opeNo =
        input_ope::insertRecord(*store.data, form, store.definitions, kNewRecord, kNow).opeNo;
    const qint64 untouched =
        input_ope::insertRecord(*store.data, form, store.definitions, kNewRecord, kNow).opeNo;
    // The column name comes from the table above.
    store.data->exec(u"UPDATE T_OPE SET %1 = ? WHERE OPE_NO = ?"_s.arg(column), {stored, opeNo});

    const std::optional<input_ope::LoadedRecord> loaded =
        input_ope::loadRecord(*store.data, opeNo, store.lists, store.definitions);
    QVERIFY(loaded);
    QCOMPARE(messages(*loaded), expectedMessages);
    // Every other field loads as it does for an untouched record.
    QStringList expected =
        fields(input_ope::loadRecord(*store.data, untouched, store.lists, store.definitions)->form);
    // The equals sign is part of the match so that only the full field name fits. "wardCd=W01"
    // becomes "wardCd=", while an emptied check reads "opeCheck1=false" because fields() writes
    // checks as words.
    for (QString& entry : expected)
        if (entry.startsWith(field + u'='))
            entry = field + (field.contains(u"Check"_s) ? u"=false"_s : u"="_s);
    QCOMPARE(fields(loaded->form), expected);
}

// Runs the tests with a QCoreApplication, so no display is needed. The include after it brings in
// the moc code, which Q_OBJECT requires for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(OpeStoreTest)
#include "tst_ope_store.moc"
