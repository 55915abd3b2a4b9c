/*
 * Drives the validation rules for the operation entry form through tables of rows: each row names
 * a case, what to change and the expected outcome. For the full check, a row starts from a form
 * that passes, applies one mutation to the form, definitions, record or database, and then
 * compares the first failure reported, or its absence. This makes the order of the rules part of
 * what is tested, since several rows break more than one rule at once. The seeded database is
 * built once before the tests, and rows that need a database work on one of their own, so their
 * edits cannot reach later rows. Date reading and the duplicate lookup are also tested directly,
 * without the other rules.
 */
#include "libs/input_ope/OpeValidation.h"
#include "support/InfectedRecordForm.h"
#include "support/ProgramFolderFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace kovra;
using namespace kovra::input_ope;
using namespace Qt::StringLiterals;

namespace {

// What a table row may change before the check runs: the form, the free item definitions, the
// record behind the form, or the data database.
struct Scenario {
    // A reference, not an owner: the connection must outlive the scenario, which holds in
    // checkInputOpe because the local that owns it is declared first.
    db::Connection& data;
    OpeForm form;
    FreeItemDefinitions definitions;
    // Left at its defaults it stands for a new record; a row that tests saving an existing one
    // sets opeNo.
    RecordContext record;
};
using Mutation = std::function<void(Scenario&)>;
using Field = QString OpeForm::*;

// The masters of the infected record, and the patient and further pathogens that the rows below refer to.
void addMasters(db::Connection& data)
{
    test::insertRecordMasters(data);
    test::insertPatient(data, u"0000000001"_s, u"試験 太郎"_s, QDate(1960, 4, 1), u"M"_s);
    // V03 and V04 must be registered so that the rows with gaps between pathogens can expect the
    // message about order and not the one about an unknown code.
    test::insertPathogen(data, u"V03"_s, u"菌 V03"_s, 3);
    test::insertPathogen(data, u"V04"_s, u"菌 V04"_s, 4);
}

// Every list and text free item in use and required, labelled by its code ("項目112").
FreeItemDefinitions requiredFreeItems()
{
    FreeItemDefinitions definitions;
    for (int section = 0; section < 2; ++section) {
        for (int kind = 0; kind < 3; ++kind) {
            for (int item = 0; item < 3; ++item) {
                FreeItemDefinition& definition = definitions.items[section][kind][item];
                // The code is built from the three indexes, each counted from 1: section 0, kind
                // 0, item 1 gives "112", and section 1, kind 2, item 0 gives "231". The expected
                // messages below rely on this.
                definition.code = FreeItemDefinitions::codeOf(section, kind, item);
                definition.label = u"項目"_s + definition.code;
                // Kind 0 is the lists and kind 2 the texts. Kind 1 stays optional because
                // validForm leaves that middle group empty.
                definition.required = kind != 1;
            }
        }
    }
    return definitions;
}

// A form of an infected case that passes every rule: the infected record, moved to the seeded patient's
// operation of 2024/05/10 on a procedure without stoma, with every free item filled since all are
// required here.
OpeForm validForm()
{
    OpeForm form = test::infectedRecordForm();
    form.prefCd = u"0000000001"_s;
    form.birthDate = u"1960/04/01"_s;
    form.sexName = u"男性"_s;
    form.hospitalizationDate = u"2024/05/01"_s;
    form.dischargeDate = u"2024/05/20"_s;
    // The dates run admission 05/01, operation 05/10, infection 05/15, discharge 05/20. Rows push
    // one of them past a neighbour to break a single ordering rule, so keep the gaps when changing
    // them.
    form.opeDate = u"2024/05/10"_s;
    form.ssiDate = u"2024/05/15"_s;
    form.opeCd = u"APPY"_s;
    // A stoma code on a procedure that takes none is itself an error, so it has to be empty for
    // APPY.
    form.stomaCd.clear();
    // The groups follow the kind index of the definitions: lists, the optional middle group,
    // texts.
    form.opeFree = {{u"1"_s, u"1"_s, u"1"_s}, {}, {u"a"_s, u"b"_s, u"c"_s}};
    form.ssiFree = {{u"1"_s, u"1"_s, u"1"_s}, {}, {u"d"_s, u"e"_s, u"f"_s}};
    return form;
}

// Builds a mutation that sets the given form fields, in the order listed, and leaves the rest of
// the scenario alone.
Mutation with(std::initializer_list<std::pair<Field, QString>> changes)
{
    // The pairs are copied into a vector because the array behind an initializer_list is gone by
    // the time the row runs; capturing the list itself would leave the lambda with dangling
    // pointers.
    return [values = std::vector(changes)](Scenario& s) {
        for (const auto& [field, value] : values)
            s.form.*field = value;
    };
}

// Replaces all four pathogen codes together, so a row states the full sequence and inherits none
// from the valid form. An argument of {} is an empty code.
Mutation pathogens(const QString& first, const QString& second, const QString& third, const QString& fourth)
{
    return [=](Scenario& s) {
        s.form.pathogenCds = {first, second, third, fourth};
    };
}

Mutation prefCdLen(const QString& value)
{
    // Captured by value, since the statement runs when the row is executed and not when the table
    // is built. It updates an existing setting and inserts none, so it depends on the seeded row
    // being there.
    return [=](Scenario& s) {
        s.data.exec(u"UPDATE M_SYSTEM SET SYS_VALUES = ? WHERE SYS_KBN = 1 AND SYS_KEY = 'PREF_CD_LEN'"_s,
                    {value});
    };
}

// Stores the valid form's patient, date and procedure as a record.
qint64 storeSameOperation(db::Connection& data)
{
    // The returned number identifies the stored row. Putting it in the record's opeNo makes the
    // form count as that same record; ignoring it leaves the form a competing new one.
    return test::insertSurgery(
        data, {.prefCd = u"0000000001"_s, .opeDate = QDate(2024, 5, 10), .opeCd = u"APPY"_s});
}

QString repeated(int count)
{
    // The character takes a single UTF-16 unit, so the string's size equals count and the 50/51
    // boundary rows are exact.
    return QString(count, u'字');
}

} // namespace

// Lets a std::function travel through a QTest column and QFETCH. It must stay outside the unnamed
// namespace because the macro specialises a Qt template.
Q_DECLARE_METATYPE(Mutation)

class OpeValidationTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the others, and runs a slot ending in _data to build the table
    // for the test of the same name, which is then called once per row.
    void initTestCase();
    void checkDate_data();
    void checkDate();
    void checkInputOpe_data();
    void checkInputOpe();
    void checkDuplicate_data();
    void checkDuplicate();

private:
    // A copy of the seeded data database for one row, which the row may change freely; on the
    // server a freshly seeded database of the row's own.
    std::unique_ptr<db::Connection> freshData();

    // Holds the seeded database that freshData copies from. Rows must not write to it, or later
    // copies would carry their changes.
    std::unique_ptr<test::ProgramFolderFixture> m_fixture;
    // Kept as a member because the directory is deleted with this object, and the copied database
    // has to last until the row ends. The next row's call replaces it, after the previous row's
    // connection has gone out of scope.
    std::unique_ptr<QTemporaryDir> m_rowDir;
    // Takes the place of m_rowDir when running on the server, and outlives freshData for the same
    // reason.
    std::unique_ptr<test::ProgramFolderFixture> m_rowFixture;
};

void OpeValidationTest::initTestCase()
{
    m_fixture = std::make_unique<test::ProgramFolderFixture>();
    // The connection is a temporary that ends with this statement, so it is already closed when
    // freshData later copies the file.
    addMasters(*m_fixture->data());
}

std::unique_ptr<db::Connection> OpeValidationTest::freshData()
{
    if (test::ProgramFolderFixture::onServer()) {
        // The new fixture is constructed before the assignment destroys the previous row's, so two
        // row fixtures exist side by side for a moment, next to m_fixture.
        m_rowFixture = std::make_unique<test::ProgramFolderFixture>();
        auto data = m_rowFixture->data();
        // A new fixture lacks the masters that a copied file already contains, so they are added
        // again here.
        addMasters(*data);
        return data;
    }
    m_rowDir = std::make_unique<QTemporaryDir>();
    const QString path = m_rowDir->filePath(QFileInfo(m_fixture->dataPath()).fileName());
    // QFile::copy refuses to overwrite, which is no obstacle in a new directory. A failed copy
    // ends the whole run, since no row could be judged without its data.
    if (!QFile::copy(m_fixture->dataPath(), path))
        qFatal("cannot copy the seeded data database");
    return std::make_unique<db::Connection>(path);
}

void OpeValidationTest::checkDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    QTest::newRow("short month and day") << u"2024/2/3"_s << true;
    QTest::newRow("no such day") << u"2024/2/30"_s << false;
    QTest::newRow("dash separator") << u"2024-02-01"_s << false;
    // A time following the date is tolerated, whereas a different separator or a short year is
    // not.
    QTest::newRow("time after a blank") << u"2024/02/01 10:00"_s << true;
    QTest::newRow("two-digit year") << u"24/02/01"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void OpeValidationTest::checkDate()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // The namespace is required: inside this class the plain name means the test slot itself,
    // which hides the function under test.
    QCOMPARE(input_ope::checkDate(text), valid);
}

void OpeValidationTest::checkInputOpe_data()
{
    QTest::addColumn<Mutation>("mutation");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    const QString input = kInputErrorTitle;
    // Adds a row that must be refused under the ordinary input title. The duplicate case has
    // another title and so is added without this helper.
    const auto fails = [&](const char* name, const Mutation& mutation, const QString& message) {
        QTest::newRow(name) << mutation << input << message;
    };
    // An empty message is the marker for "must pass"; checkInputOpe derives the expected outcome
    // from it.
    const auto passes = [](const char* name, const Mutation& mutation) {
        QTest::newRow(name) << mutation << QString() << QString();
    };
    const Mutation unchanged = [](Scenario&) {
    };
    // Clears the date alone and keeps site, specimen and pathogens, because the infection date
    // decides whether the case counts as infected.
    const Mutation noInfection = with({{&OpeForm::ssiDate, QString()}});
    // Stores the same operation but leaves the record's opeNo untouched, so the stored row counts
    // as a different record.
    const Mutation newRecord = [](Scenario& s) {
        storeSameOperation(s.data);
    };

    passes("valid form", unchanged);
    // With birth date and sex empty, the rules that compare them with the operation have nothing
    // to judge and must stay silent.
    passes("patient not shown", with({{&OpeForm::birthDate, QString()}, {&OpeForm::sexName, QString()}}));
    fails(
        "empty form", [](Scenario& s) { s.form = OpeForm(); }, u"患者IDを入力して下さい。"_s);
    fails("no operation date", with({{&OpeForm::opeDate, QString()}}), u"手術日を入力してください。"_s);
    fails("impossible operation date", with({{&OpeForm::opeDate, u"2024/02/30"_s}}),
          u"手術日を正しく入力してください。"_s);
    fails("born after the operation", with({{&OpeForm::birthDate, u"2024/05/11"_s}}),
          u"生年月日＞手術日です。\n手術日を再入力して下さい。"_s);
    passes("full-width operation time", with({{&OpeForm::opeTime, u"９０"_s}}));
    // Zero is a value that was entered and must not be taken for a missing time.
    passes("operation time zero", with({{&OpeForm::opeTime, u"0"_s}}));
    // Twenty nines exceed even an unsigned 64-bit integer, so the text is all digits and still has
    // to be refused.
    fails("operation time too large to store", with({{&OpeForm::opeTime, u"99999999999999999999"_s}}),
          u"手術時間を正しく入力してください。"_s);
    fails("operation time with unit", with({{&OpeForm::opeTime, u"90分"_s}}),
          u"手術時間を正しく入力してください。"_s);
    fails("no procedure", with({{&OpeForm::opeCd, QString()}}), u"手術手技ｺｰﾄﾞを選択してください。"_s);
    fails("bad admission date", with({{&OpeForm::hospitalizationDate, u"2024/13/01"_s}}),
          u"入院日を正しく入力してください。"_s);
    fails("bad discharge date", with({{&OpeForm::dischargeDate, u"2024-05-20"_s}}),
          u"退院日を正しく入力してください。"_s);
    // Compared as text, "2024/05/10" sorts before "2024/5/9" because '0' is less than '5', and the
    // error would be missed. The discharge also precedes the operation here, so the row shows that
    // this rule is applied before that one.
    fails("admission after discharge, compared as dates",
          with({{&OpeForm::hospitalizationDate, u"2024/05/10"_s}, {&OpeForm::dischargeDate, u"2024/5/9"_s}}),
          u"入院日＞退院日です。\n入院日または退院日を再入力して下さい。"_s);
    fails("no ward", with({{&OpeForm::wardCd, QString()}}), u"病棟を入力して下さい。"_s);
    fails("no surgeon", with({{&OpeForm::doctorId, QString()}}), u"執刀医を選択してください。"_s);
    fails("no wound class", with({{&OpeForm::woundCd, QString()}}), u"創分類を選択してください。"_s);
    fails("no ASA class", with({{&OpeForm::asaCd, QString()}}), u"ASAを選択してください。"_s);
    fails("no operation time", with({{&OpeForm::opeTime, QString()}}), u"手術時間を入力してください。"_s);
    fails("no emergency", with({{&OpeForm::emergencyCd, QString()}}),
          u"緊急手術か否かを選択してください。"_s);
    fails("no endoscope", with({{&OpeForm::endoscopeCd, QString()}}),
          u"内視鏡的手技の有無を選択してください。"_s);

    // Robot assistance: required from 2026/01/01. Admission, discharge and infection are dropped so
    // that only the operation date moves.
    const auto operatedOn = [](const QString& date, const QString& robot) {
        // If they stayed, the discharge of 2024/05/20 and the infection of 2024/05/15 would lie
        // before these later operations and fail by their own rules.
        return with({{&OpeForm::opeDate, date},
                     {&OpeForm::robotCd, robot},
                     {&OpeForm::hospitalizationDate, QString()},
                     {&OpeForm::dischargeDate, QString()},
                     {&OpeForm::ssiDate, QString()}});
    };
    passes("robot optional on 2025/12/31", operatedOn(u"2025/12/31"_s, QString()));
    fails("robot required on 2026/01/01", operatedOn(u"2026/01/01"_s, QString()),
          u"ロボット支援の有無を選択してください。"_s);
    // The code "0" counts as a choice; what is refused is an empty one.
    passes("robot chosen on 2026/01/01", operatedOn(u"2026/01/01"_s, u"0"_s));

    fails("no implant", with({{&OpeForm::implantCd, QString()}}), u"埋入物の有無を選択してください。"_s);

    // Free items: the first required one left empty, by its label; switched-off items never count.
    fails(
        "operation free list", [](Scenario& s) { s.form.opeFree.lists[1].clear(); },
        u"項目112を選択してください。"_s);
    // Index 2 of the operation texts is section 0, kind 2, item 2, hence 133. Texts ask for input
    // (入力), while lists ask for a selection (選択).
    fails(
        "operation free text", [](Scenario& s) { s.form.opeFree.texts[2].clear(); },
        u"項目133を入力してください。"_s);
    fails(
        "infection free list", [](Scenario& s) { s.form.ssiFree.lists[2].clear(); },
        u"項目213を選択してください。"_s);
    fails(
        "infection free text", [](Scenario& s) { s.form.ssiFree.texts[0].clear(); },
        u"項目231を入力してください。"_s);
    passes("switched-off free item", [](Scenario& s) {
        s.form.opeFree.lists[0].clear();
        // Switches off the definition at the same position as the cleared list. It is still marked
        // required, so the row shows that inUse takes precedence.
        s.definitions.items[0][0][0].inUse = false;
    });
    // Without an infection date the second section is not judged, even though its lists and texts
    // are required and all empty.
    passes("infection free items without infection", [](Scenario& s) {
        s.form.ssiDate.clear();
        s.form.ssiFree = {};
    });

    fails("no infection site", with({{&OpeForm::siteCd, QString()}}), u"感染部位を選択してください。"_s);
    fails("specimen without pathogen", pathogens({}, {}, {}, {}), u"病原体１を入力してください。"_s);
    passes("specimen 0 without pathogen", [](Scenario& s) {
        s.form.specimenCd = u"0"_s;
        s.form.pathogenCds = {};
    });
    // The codes have a gap at the start, a repeat and an unregistered value, so any of the
    // pathogen rules would refuse them if it were applied.
    passes("specimen 0 leaves pathogens unjudged", [](Scenario& s) {
        s.form.specimenCd = u"0"_s;
        s.form.pathogenCds = {QString(), u"V01"_s, u"V01"_s, u"ZZZ"_s};
    });

    // Changing the procedure is enough, since the valid form already has no stoma code.
    fails("stoma procedure without stoma", with({{&OpeForm::opeCd, u"COLO"_s}}),
          u"人工肛門造設有無を選択してください。"_s);
    passes("stoma procedure with stoma", with({{&OpeForm::opeCd, u"COLO"_s}, {&OpeForm::stomaCd, u"1"_s}}));
    fails("stoma on another procedure", with({{&OpeForm::stomaCd, u"1"_s}}),
          u"不要な人工肛門増設が選択されています。"_s);

    QTest::newRow("second new record of the same operation")
        << newRecord << kDuplicateTitle << kDuplicateMessage;
    // The same stored row as in the case above, but now its number is the record's own, so saving
    // it again is no duplicate.
    passes("stored record saved unchanged", [](Scenario& s) { s.record.opeNo = storeSameOperation(s.data); });

    // With the setting at 8 this ID of seven characters fails on length. With an unusable setting
    // it gets as far as the patient lookup, which shows that no length was enforced.
    const Mutation sevenCharacters = with({{&OpeForm::prefCd, u"ABC1234"_s}});
    fails(
        "patient ID shorter than the setting",
        [=](Scenario& s) {
            // The setting is changed when the row runs, on that row's database. The outer lambda
            // copies sevenCharacters because the local no longer exists by then.
            prefCdLen(u"8"_s)(s);
            sevenCharacters(s);
        },
        u"患者IDを 8桁 で入力してください。"_s);
    // The patient checks that follow show that the length was accepted.
    const QString unknownPatient = u"患者IDが登録されていません。\n患者マスタ作成を行って下さい。"_s;
    // Full-width digits take several bytes in common encodings, so a count of bytes would reject
    // this ID as too long.
    fails("full-width characters count once", with({{&OpeForm::prefCd, u"０００００００００２"_s}}),
          unknownPatient);
    // QString holds this character as a surrogate pair, so size() is one more than the number of
    // characters and would give the length error.
    fails("a character beyond the BMP counts once", with({{&OpeForm::prefCd, u"𠮷000000002"_s}}),
          unknownPatient);
    fails(
        "length setting missing",
        [](Scenario& s) {
            s.data.exec(u"DELETE FROM M_SYSTEM WHERE SYS_KBN = 1 AND SYS_KEY = 'PREF_CD_LEN'"_s);
            // Two characters would break a normal length setting, so reaching the patient lookup
            // proves that a missing setting turns the length rule off.
            s.form.prefCd = u"12"_s;
        },
        unknownPatient);
    fails(
        "length setting not a number",
        [=](Scenario& s) {
            prefCdLen(u"abc"_s)(s);
            sevenCharacters(s);
        },
        unknownPatient);

    passes("other text of 50 characters", with({{&OpeForm::cause, repeated(50)}}));
    fails("other text of 51 characters", with({{&OpeForm::cause, repeated(51)}}),
          u"感染情報のその他は５０文字以内で入力して下さい。"_s);
    // One character over the limit, yet accepted, because the text belongs to the infection
    // details and these are ignored without a date.
    passes("other text without infection",
           with({{&OpeForm::cause, repeated(51)}, {&OpeForm::ssiDate, QString()}}));

    fails("unregistered patient", with({{&OpeForm::prefCd, u"0000000099"_s}}), unknownPatient);
    fails("unknown ward", with({{&OpeForm::wardCd, u"W99"_s}}), u"病棟に誤りがあります。"_s);
    fails("unknown surgeon", with({{&OpeForm::doctorId, u"D999"_s}}), u"執刀医に誤りがあります。"_s);
    // A registered procedure that is closed for entry gets the same message as the unknown code in
    // the next row.
    fails("procedure closed for entry", with({{&OpeForm::opeCd, u"BILI"_s}}),
          u"手術手技に誤りがあります。"_s);
    fails("unknown procedure", with({{&OpeForm::opeCd, u"ZZZZ"_s}}), u"手術手技に誤りがあります。"_s);
    // The admission of 05/11 is still before the discharge of 05/20, so the earlier admission and
    // discharge rule does not fire first.
    fails("admission after operation", with({{&OpeForm::hospitalizationDate, u"2024/05/11"_s}}),
          u"入院日＞手術日です。\n入院日または手術日を再入力して下さい。"_s);
    fails("infection before operation", with({{&OpeForm::ssiDate, u"2024/05/09"_s}}),
          u"手術日＞感染日です。\n手術日または感染日を再入力して下さい。"_s);
    fails("discharge before operation", with({{&OpeForm::dischargeDate, u"2024/05/09"_s}}),
          u"手術日＞退院日　です。\n手術日、若しくは退院日を修正してください。"_s);

    const QString sexConflict = u"術式コードと性別に矛盾があります。"_s;
    fails("male caesarean section", with({{&OpeForm::opeCd, u"CSEC"_s}}), sexConflict);
    // The seeded patient is male and only the form's sex is changed, so the conflict has to come
    // from the form and not from the patient master.
    fails("female prostate", with({{&OpeForm::opeCd, u"PRST"_s}, {&OpeForm::sexName, u"女性"_s}}),
          sexConflict);
    fails("hip prosthesis without implant", with({{&OpeForm::opeCd, u"HPRO"_s}}),
          u"手術手技と埋入物に矛盾があります。"_s);
    passes("hip prosthesis with implant",
           with({{&OpeForm::opeCd, u"HPRO"_s}, {&OpeForm::implantCd, u"1"_s}}));

    fails("unknown infection site", with({{&OpeForm::siteCd, u"XXX"_s}}), u"感染部位に誤りがあります。"_s);
    fails("unknown specimen", with({{&OpeForm::specimenCd, u"77"_s}}), u"検体に誤りがあります。"_s);
    // The message carries the position of the bad code, here the third, so the user knows which
    // field to correct.
    fails("unknown pathogen 3", pathogens(u"V01"_s, u"V02"_s, u"ZZZ"_s, {}), u"病原体３に誤りがあります。"_s);
    // Both codes are registered and distinct, which leaves the empty second place as the one thing
    // wrong.
    fails("pathogens 1 and 3 without 2", pathogens(u"V01"_s, {}, u"V03"_s, {}),
          u"病原体１～４が順番に登録されていません。"_s);
    fails("pathogen 4 without 3", pathogens(u"V01"_s, u"V02"_s, {}, u"V04"_s),
          u"病原体１～４が順番に登録されていません。"_s);
    fails("same pathogen twice", pathogens(u"V01"_s, u"V01"_s, {}, {}), u"病原体が重複しています。"_s);
    fails("unknown subcutaneous abscess", with({{&OpeForm::subcutaneousCd, u"9"_s}}),
          u"皮下膿傷に誤りがあります。"_s);
    fails("unknown anastomotic leakage", with({{&OpeForm::anastomoticCd, u"9"_s}}),
          u"縫合不全に誤りがあります。"_s);
    fails("unknown residual abscess", with({{&OpeForm::residualCd, u"9"_s}}),
          u"遺残膿傷に誤りがあります。"_s);
    // The codes that the rows above refuse are harmless here: with no infection date they are
    // neither looked up nor checked for order or repeats.
    passes("infection codes without infection date", [](Scenario& s) {
        s.form.ssiDate.clear();
        s.form.siteCd = u"XXX"_s;
        s.form.specimenCd = u"77"_s;
        s.form.pathogenCds = {QString(), u"ZZZ"_s, QString(), u"ZZZ"_s};
        s.form.residualCd = u"9"_s;
    });

    // An unreadable infection date is refused right after the other dates, so that no infected record
    // is saved without its date.
    fails("unreadable infection date",
          with({{&OpeForm::ssiDate, u"2024/02/30"_s}, {&OpeForm::siteCd, QString()}}),
          u"感染日を正しく入力してください。"_s);
    fails("infection date with another separator", with({{&OpeForm::ssiDate, u"2026-04-10"_s}}),
          u"感染日を正しく入力してください。"_s);
    // The ward is missing as well. Expecting the date message fixes the position of this rule
    // ahead of the ward rule.
    fails("unreadable infection date before a later rule",
          with({{&OpeForm::ssiDate, u"x"_s}, {&OpeForm::wardCd, QString()}}),
          u"感染日を正しく入力してください。"_s);
    passes("no infection", noInfection);
}

void OpeValidationTest::checkInputOpe()
{
    QFETCH(Mutation, mutation);
    QFETCH(QString, title);
    QFETCH(QString, message);

    auto data = freshData();
    // The members are filled in declaration order, and the form and definitions are built anew, so
    // nothing is carried over from another row.
    Scenario scenario{*data, validForm(), requiredFreeItems(), RecordContext()};
    mutation(scenario);

    const std::optional<ValidationFailure> failure =
        check_input_ope(*data, scenario.form, scenario.definitions, scenario.record);
    // Whether there is a failure is compared first, because QCOMPARE leaves the function on a
    // mismatch and the optional may be read only when it holds a value.
    QCOMPARE(failure.has_value(), !message.isEmpty());
    if (failure) {
        QCOMPARE(failure->message, message);
        QCOMPARE(failure->title, title);
    }
}

void OpeValidationTest::checkDuplicate_data()
{
    // The stored columns describe the row put into the database, whose date is fixed at
    // 2024/05/10; the other three texts are what the form contains.
    QTest::addColumn<QString>("storedPrefCd");
    QTest::addColumn<QString>("storedOpeCd");
    QTest::addColumn<QString>("prefCd");
    QTest::addColumn<QString>("opeDate");
    QTest::addColumn<QString>("opeCd");
    QTest::addColumn<bool>("ownRecord");
    QTest::addColumn<bool>("unique");

    const QString patient = u"0000000001"_s;
    QTest::newRow("same operation in another record")
        << patient << u"APPY"_s << patient << u"2024/05/10"_s << u"APPY"_s << false << false;
    // The typed date has to be compared as a date: as text, "2024/5/10" would not match the stored
    // day and the duplicate would slip through.
    QTest::newRow("date typed without leading zeros")
        << patient << u"APPY"_s << patient << u"2024/5/10"_s << u"APPY"_s << false << false;
    QTest::newRow("the record itself")
        << patient << u"APPY"_s << patient << u"2024/05/10"_s << u"APPY"_s << true << true;
    QTest::newRow("another day") << patient << u"APPY"_s << patient << u"2024/05/11"_s << u"APPY"_s << false
                                 << true;
    QTest::newRow("another procedure")
        << patient << u"APPY"_s << patient << u"2024/05/10"_s << u"CHOL"_s << false << true;
    // A stored row with the same empty value would match if these were looked up.
    QTest::newRow("no procedure") << patient << QString() << patient << u"2024/05/10"_s << QString() << false
                                  << true;
    // An empty patient ID makes the form unique without a lookup, although the stored row has the
    // same empty ID, date and procedure.
    QTest::newRow("no patient") << QString() << u"APPY"_s << QString() << u"2024/05/10"_s << u"APPY"_s
                                << false << true;
    // A date that cannot be read matches no stored day, so the result is unique; refusing such a
    // date is left to the date rule of the full check.
    QTest::newRow("unreadable date") << patient << u"APPY"_s << patient << u"2024/05/40"_s << u"APPY"_s
                                     << false << true;
}

void OpeValidationTest::checkDuplicate()
{
    QFETCH(QString, storedPrefCd);
    QFETCH(QString, storedOpeCd);
    QFETCH(QString, prefCd);
    QFETCH(QString, opeDate);
    QFETCH(QString, opeCd);
    QFETCH(bool, ownRecord);
    QFETCH(bool, unique);

    auto data = freshData();
    const qint64 stored = test::insertSurgery(
        *data, {.prefCd = storedPrefCd, .opeDate = QDate(2024, 5, 10), .opeCd = storedOpeCd});
    OpeForm form;
    form.prefCd = prefCd;
    form.opeDate = opeDate;
    form.opeCd = opeCd;
    RecordContext record;
    // Zero is not the stored row's number, so that row counts as another record. With its own
    // number the row is left out of the comparison.
    record.opeNo = ownRecord ? stored : 0;

    // True means that no other record was found, the opposite sense to check_input_ope, where a
    // value means failure. The form needs just the three fields set above.
    QCOMPARE(check_duplicate(*data, form, record), unique);
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc include after it is
// required because a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(OpeValidationTest)
#include "tst_ope_validation.moc"
