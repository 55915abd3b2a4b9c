/*
 * Pins the messages check_list returns for one record: their wording, their number and their
 * order. A row of messages_data carries a function that changes a record, a layout and the
 * expected list; messages() applies the change to a fresh cleanRow() and compares the whole list,
 * so an extra message fails just as a missing one does. Since the base record breaks no rule, the
 * expected messages come from the change alone. infect() adds a valid infection for the rows that
 * need an infection date, and settings() supplies the same limits and code lists to each check.
 */
#include "libs/create_report/CheckList.h"

#include <QtTest>
#include <functional>

using namespace kovra::create_report;

using RowChange = std::function<void(CheckRow&)>;
// QTest::addColumn and QFETCH look a column's type up by its metatype, so both types used as
// columns below need this declaration.
Q_DECLARE_METATYPE(RowChange)
Q_DECLARE_METATYPE(ReportLayout)

namespace {

// The 8 matches patientIdLength in settings(), so the two have to change together.
const QString patientIdMessage = QStringLiteral("患者IDを 8桁 で入力してください。");
const QString robotMessage = QStringLiteral("ロボット支援の有無に誤りがあります。");
// First line of a two-line message. The rows append the bracketed field name, and a record with
// several such fields gets one message per field, not one message naming them all.
const QString notAllowed = QStringLiteral("感染日=空白の場合、以下項目は入力不可です。\n");
const QString requiredWithInfection = QStringLiteral("感染日≠空白の場合、以下項目は必須です。\n");
// Expected once per record however many pathogens are filled: the row that sets both pathogens 2
// and 4 lists it a single time.
const QString cultureNotDone = QStringLiteral("培養検査未実施の場合、病原体1～4は空白にする必要があります。");
const QString duplicateMessage =
    QStringLiteral("以下の条件が同じ手術情報が重複登録されています。\n・患者ID\n・手術日\n・手術手技ｺｰﾄﾞ");

// The expected texts quote these values, such as 8桁, 6桁 and the item names 術前処置 and 感染時処置, so a
// change here has to be carried over to the rows.
CheckSettings settings()
{
    CheckSettings settings;
    settings.patientIdLength = QStringLiteral("8");
    settings.surgeonIdLength = QStringLiteral("6");
    // The flag makes an item required, but within limits the rows depend on. cleanRow() fills 111
    // alone and still passes: 112 is optional, 211 is asked for once there is an infection date,
    // and 121 stays empty in all rows without a message although its flag is true.
    settings.freeItems = {{QStringLiteral("111"), QStringLiteral("術前処置"), true},
                          {QStringLiteral("112"), QStringLiteral("任意項目"), false},
                          {QStringLiteral("121"), QStringLiteral("チェック項目"), true},
                          {QStringLiteral("211"), QStringLiteral("感染時処置"), true}};
    // The codes 9991 to 9994 and 9999 in the rows are unknown because they are not in this list.
    settings.pathogenCodes = {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")};
    // All three cause lists know just "1", which makes the "9" of the cause rows unknown.
    settings.subcutaneousAbscessCauses = {QStringLiteral("1")};
    settings.anastomoticLeakageCauses = {QStringLiteral("1")};
    settings.residualAbscessCauses = {QStringLiteral("1")};
    return settings;
}

// A record that breaks no rule: every code found, dates in order, no infection.
CheckRow cleanRow()
{
    CheckRow row;
    row.patientId = QStringLiteral("00001234");
    // The rows that break the date order go one day past this date: 2026/03/11 for admission and
    // birth, 2026/03/09 for infection and discharge.
    row.operationDate = QStringLiteral("2026/03/10");
    row.procedureCode = QStringLiteral("COLO");
    row.admissionDate = QStringLiteral("2026/03/01");
    row.dischargeDate = QStringLiteral("2026/03/20");
    row.wardCode = QStringLiteral("W1");
    // Four characters under a surgeonIdLength of 6: unlike the patient ID, this length is an upper
    // limit.
    row.surgeonId = QStringLiteral("D001");
    row.operationTime = QStringLiteral("120");
    row.woundClass = QStringLiteral("2");
    row.asa = QStringLiteral("1");
    row.emergency = QStringLiteral("0");
    row.endoscope = QStringLiteral("0");
    row.implant = QStringLiteral("0");
    row.colostomy = QStringLiteral("0");
    // Without this entry the required item 111 would add its message to the rows.
    row.freeItems.insert(QStringLiteral("111"), QStringLiteral("済"));
    // From here on come mostly the values found for the codes above. A row makes a code unknown by
    // resetting its name and leaving the code alone, whereas clearing the code itself tests the
    // "not entered" message.
    row.wardName = QStringLiteral("外科");
    row.procedureName = QStringLiteral("結腸手術");
    // Goes with the answer "0" in colostomy. A row that sets this to false must also clear
    // colostomy unless it wants the message about an unneeded answer.
    row.procedureNeedsColostomy = true;
    row.surgeonName = QStringLiteral("医師");
    row.woundClassName = QStringLiteral("準清潔");
    row.asaName = QStringLiteral("1");
    row.emergencyName = QStringLiteral("待機");
    row.endoscopeName = QStringLiteral("無");
    row.implantName = QStringLiteral("無");
    row.colostomyName = QStringLiteral("無");
    row.patientName = QStringLiteral("患者");
    row.birthDate = QStringLiteral("1960/05/05");
    // F conflicts with PRST; the CSEC row therefore changes the sex to M to get its conflict.
    row.sex = QStringLiteral("F");
    // Has to be present because the clean operation date, 2026/03/10, lies after 2026/01/01, from
    // which V301 demands it.
    row.robotAssistanceName = QStringLiteral("無");
    return row;
}

// An infection with a culture and one known pathogen, otherwise clean.
void infect(CheckRow& row)
{
    // Five days after the operation, so it passes the order check against 2026/03/10.
    row.infectionDate = QStringLiteral("2026/03/15");
    row.infectionSite = QStringLiteral("1");
    row.infectionSiteName = QStringLiteral("表層");
    // "1" stands for a culture that was made; the rows use "0" for one not made and an empty value
    // for no answer, and the three are checked differently.
    row.specimen = QStringLiteral("1");
    row.specimenName = QStringLiteral("膿");
    // Index 0 is 病原体1 in the messages.
    row.pathogens[0] = QStringLiteral("1001");
    // An infection date makes item 211 required, so without this the infected rows would also
    // report 感染時処置.
    row.freeItems.insert(QStringLiteral("211"), QStringLiteral("済"));
}

} // namespace

class CheckListTest : public QObject {
    Q_OBJECT

private slots:
    // Guards the base of the table below: if either record broke a rule, the rows built on it
    // would all get an unexpected extra message.
    void cleanRowsPass()
    {
        QVERIFY(check_list(cleanRow(), settings(), ReportLayout::V301).isEmpty());
        CheckRow infected = cleanRow();
        infect(infected);
        QVERIFY(check_list(infected, settings(), ReportLayout::V301).isEmpty());
    }

    void messages_data()
    {
        QTest::addColumn<RowChange>("change");
        QTest::addColumn<ReportLayout>("layout");
        QTest::addColumn<QStringList>("expected");
        // The layout comes last so that it can default to V301; the two V300 robot rows are the
        // ones that pass their own.
        const auto add = [](const char* name, RowChange change, QStringList expected,
                            ReportLayout layout = ReportLayout::V301) {
            QTest::newRow(name) << change << layout << expected;
        };
        // An empty ID does not end the check of this field: its length, 0 instead of 8, is
        // reported as well.
        add("empty patient ID gets both messages", [](CheckRow& r) { r.patientId.clear(); },
            {QStringLiteral("患者IDを入力して下さい。"), patientIdMessage});
        add("unknown patient", [](CheckRow& r) { r.patientName.reset(); },
            {QStringLiteral("該当する患者がありません。このデータは強制出力でも出力されません。")});
        // Seven and nine digits both fail, so the length of 8 is exact.
        add("patient ID too short", [](CheckRow& r) { r.patientId = QStringLiteral("1234567"); },
            {patientIdMessage});
        add("patient ID too long", [](CheckRow& r) { r.patientId = QStringLiteral("123456789"); },
            {patientIdMessage});
        add("no operation date", [](CheckRow& r) { r.operationDate.clear(); },
            {QStringLiteral("手術日を入力してください。")});
        add("no procedure", [](CheckRow& r) { r.procedureCode.clear(); },
            {QStringLiteral("手術手技ｺｰﾄﾞを選択してください。")});
        // procedureNeedsColostomy stays true here, so the colostomy answer remains acceptable and
        // one message is left. A later row resets both.
        add("unknown procedure", [](CheckRow& r) { r.procedureName.reset(); },
            {QStringLiteral("手術手技に誤りがあります。")});
        // Admission is moved to the operation day, 03/10, and not beyond it, which keeps 入院日＞手術日
        // out of the result. Discharge on 03/09 then precedes both dates and gives two messages.
        add("admission after discharge",
            [](CheckRow& r) {
                r.admissionDate = r.operationDate;
                r.dischargeDate = QStringLiteral("2026/03/09");
            },
            {QStringLiteral("入院日＞退院日です。\n入院日または退院日を再入力して下さい。"),
             QStringLiteral("手術日＞退院日です。手術日、若しくは退院日を修正してください。")});
        add("no ward", [](CheckRow& r) { r.wardCode.clear(); }, {QStringLiteral("病棟を入力して下さい。")});
        add("unknown ward", [](CheckRow& r) { r.wardName.reset(); },
            {QStringLiteral("病棟に誤りがあります。")});
        add("no surgeon", [](CheckRow& r) { r.surgeonId.clear(); },
            {QStringLiteral("執刀医を選択してください。")});
        // Seven characters against a limit of 6.
        add("surgeon ID longer than its length", [](CheckRow& r) { r.surgeonId = QStringLiteral("D000001"); },
            {QStringLiteral("執刀医を 6桁 で入力してください。")});
        add("surgeon ID shorter than its length is fine",
            [](CheckRow& r) { r.surgeonId = QStringLiteral("D1"); }, {});
        // The length and the lookup are judged independently, and the length message comes first.
        add("long and unknown surgeon",
            [](CheckRow& r) {
                r.surgeonId = QStringLiteral("D000001");
                r.surgeonName.reset();
            },
            {QStringLiteral("執刀医を 6桁 で入力してください。"),
             QStringLiteral("執刀医に誤りがあります。")});
        add("no operation time", [](CheckRow& r) { r.operationTime.clear(); },
            {QStringLiteral("手術時間を入力してください。")});
        add("no wound class", [](CheckRow& r) { r.woundClass.clear(); },
            {QStringLiteral("創分類を選択してください。")});
        add("unknown wound class", [](CheckRow& r) { r.woundClassName.reset(); },
            {QStringLiteral("創分類に誤りがあります。")});
        add("no ASA", [](CheckRow& r) { r.asa.clear(); }, {QStringLiteral("ASAを選択してください。")});
        add("unknown ASA", [](CheckRow& r) { r.asaName.reset(); }, {QStringLiteral("ASAに誤りがあります。")});
        add("no emergency", [](CheckRow& r) { r.emergency.clear(); },
            {QStringLiteral("緊急手術か否かを選択してください。")});
        add("unknown emergency", [](CheckRow& r) { r.emergencyName.reset(); },
            {QStringLiteral("緊急手術分類に誤りがあります。")});
        add("no endoscope", [](CheckRow& r) { r.endoscope.clear(); },
            {QStringLiteral("内視鏡的手技の有無を選択してください。")});
        add("unknown endoscope", [](CheckRow& r) { r.endoscopeName.reset(); },
            {QStringLiteral("内視鏡的手技の有無に誤りがあります。")});

        // The admission date is cleared because the clean one, 2026/03/01, would fall after this
        // operation date and add an order message. An empty admission date is not reported itself.
        const RowChange robotMissingOn = [](CheckRow& r) {
            r.robotAssistanceName.reset();
            r.operationDate = QStringLiteral("2026/01/01");
            r.admissionDate.clear();
        };
        const RowChange robotMissingBefore = [](CheckRow& r) {
            r.robotAssistanceName.reset();
            r.operationDate = QStringLiteral("2025/12/31");
            r.admissionDate.clear();
        };
        // The four rows cross layout and date: a missing robot entry counts under V301 from
        // 2026/01/01 on, not the day before, and not at all under V300.
        add("V301 robot missing on 2026/01/01", robotMissingOn, {robotMessage});
        add("V300 robot missing on 2026/01/01", robotMissingOn, {}, ReportLayout::V300);
        add("V301 robot missing on 2025/12/31", robotMissingBefore, {});
        add("V300 robot missing on 2025/12/31", robotMissingBefore, {}, ReportLayout::V300);

        add("no implant", [](CheckRow& r) { r.implant.clear(); },
            {QStringLiteral("埋入物の有無を選択してください。")});
        add("unknown implant", [](CheckRow& r) { r.implantName.reset(); },
            {QStringLiteral("埋入物の有無に誤りがあります。")});
        add("colostomy needed, not answered", [](CheckRow& r) { r.colostomy.clear(); },
            {QStringLiteral("人工肛門造設有無を選択してください。")});
        add("colostomy needed, unknown answer", [](CheckRow& r) { r.colostomyName.reset(); },
            {QStringLiteral("人工肛門造設有無に誤りがあります。")});
        // The clean row's "0" is an answer too, so even "none" is refused for a procedure that
        // does not ask for it.
        add("colostomy not needed, answered", [](CheckRow& r) { r.procedureNeedsColostomy = false; },
            {QStringLiteral("不要な人工肛門増設が選択されています。")});
        // With the procedure unknown, whether it needs a colostomy is unknown too, and that is
        // treated like "not needed": the remaining "0" is reported.
        add("colostomy answered for unknown procedure",
            [](CheckRow& r) {
                r.procedureName.reset();
                r.procedureNeedsColostomy.reset();
            },
            {QStringLiteral("手術手技に誤りがあります。"),
             QStringLiteral("不要な人工肛門増設が選択されています。")});
        add("colostomy not needed, not answered",
            [](CheckRow& r) {
                r.procedureNeedsColostomy = false;
                r.colostomy.clear();
            },
            {});

        add("required operation item empty", [](CheckRow& r) { r.freeItems.remove(QStringLiteral("111")); },
            {QStringLiteral("[ 術前処置 ]は必須です。")});
        // Clearing all free items leaves 211 empty as well, yet without an infection date it is
        // not reported.
        add("required infection item empty without infection date", [](CheckRow& r) { r.freeItems.clear(); },
            {QStringLiteral("[ 術前処置 ]は必須です。")});
        add("required infection item empty with infection date",
            [](CheckRow& r) {
                infect(r);
                r.freeItems.remove(QStringLiteral("211"));
            },
            {QStringLiteral("[ 感染時処置 ]は必須です。")});

        // The name found for the site is still set, but an empty code gives the "required" message
        // and not the one for an unknown site.
        add("infection without site",
            [](CheckRow& r) {
                infect(r);
                r.infectionSite.clear();
            },
            {requiredWithInfection + QStringLiteral("[ 感染部位 ]")});
        add("infection with unknown site",
            [](CheckRow& r) {
                infect(r);
                r.infectionSiteName.reset();
            },
            {QStringLiteral("感染部位に誤りがあります。")});
        add("infection with unknown specimen",
            [](CheckRow& r) {
                infect(r);
                r.specimenName.reset();
            },
            {QStringLiteral("検体に誤りがあります。")});
        // The specimen is "1", a culture made, which is what turns the first pathogen into a
        // required field.
        add("culture without first pathogen",
            [](CheckRow& r) {
                infect(r);
                r.pathogens[0].clear();
            },
            {requiredWithInfection + QStringLiteral("[ 病原体1 ]")});
        // An infection alone asks for neither a specimen nor a pathogen.
        add("infection without culture or pathogen",
            [](CheckRow& r) {
                infect(r);
                r.specimen.clear();
                r.pathogens[0].clear();
            },
            {});
        // Pins the order of the ten messages. The four pathogens are equal, yet no duplicate
        // message follows, and the specimen without a name is not called unknown.
        add("every infection field without infection date",
            [](CheckRow& r) {
                r.infectionSite = r.cause = r.causeSubcutaneousAbscess = r.causeAnastomoticLeakage =
                    r.causeResidualAbscess = QStringLiteral("1");
                r.specimen = QStringLiteral("1");
                for (QString& pathogen : r.pathogens)
                    pathogen = QStringLiteral("1001");
            },
            {notAllowed + QStringLiteral("[ 感染部位 ]"), notAllowed + QStringLiteral("[ 検体 ]"),
             notAllowed + QStringLiteral("[ 病原体1 ]"), notAllowed + QStringLiteral("[ 病原体2 ]"),
             notAllowed + QStringLiteral("[ 病原体3 ]"), notAllowed + QStringLiteral("[ 病原体4 ]"),
             notAllowed + QStringLiteral("[ SSI推定原因 ]"),
             notAllowed + QStringLiteral("[ SSI推定原因（皮下膿瘍）]"),
             notAllowed + QStringLiteral("[ SSI推定原因（縫合不全）]"),
             notAllowed + QStringLiteral("[ SSI推定原因（遺残膿瘍）]")});
        // These pathogens are unknown, repeated, out of order and missing the first one; with
        // specimen "0" the single message replaces all of those.
        add("no culture with pathogens skips the pathogen checks",
            [](CheckRow& r) {
                infect(r);
                r.specimen = QStringLiteral("0");
                r.pathogens[0].clear();
                r.pathogens[1] = QStringLiteral("9999");
                r.pathogens[3] = QStringLiteral("9999");
            },
            {cultureNotDone});
        // A specimen of "0" still counts as entered, so it is refused without an infection date,
        // and the culture message follows the field messages.
        add("no culture with pathogen and no infection date",
            [](CheckRow& r) {
                r.specimen = QStringLiteral("0");
                r.pathogens[1] = QStringLiteral("1001");
            },
            {notAllowed + QStringLiteral("[ 検体 ]"), notAllowed + QStringLiteral("[ 病原体2 ]"),
             cultureNotDone});

        add("duplicate record", [](CheckRow& r) { r.sameOperationCount = 2; }, {duplicateMessage});
        add("admission after operation", [](CheckRow& r) { r.admissionDate = QStringLiteral("2026/03/11"); },
            {QStringLiteral("入院日＞手術日です。入院日または手術日を再入力して下さい。")});
        add("infection before operation",
            [](CheckRow& r) {
                infect(r);
                r.infectionDate = QStringLiteral("2026/03/09");
            },
            {QStringLiteral("手術日＞感染日です。手術日または感染日を再入力して下さい。")});
        add("discharge before operation", [](CheckRow& r) { r.dischargeDate = QStringLiteral("2026/03/09"); },
            {QStringLiteral("手術日＞退院日です。手術日、若しくは退院日を修正してください。")});
        add("born after operation", [](CheckRow& r) { r.birthDate = QStringLiteral("2026/03/11"); },
            {QStringLiteral("生年月日＞手術日です。手術日を再入力して下さい。")});
        // Equal dates pass in all the order checks, so each of them compares strictly.
        add("operation day itself is in order",
            [](CheckRow& r) {
                infect(r);
                r.admissionDate = r.dischargeDate = r.infectionDate = r.operationDate;
                r.birthDate = r.operationDate;
            },
            {});
        // Without an operation date there is nothing to compare with, and the robot rule, which
        // depends on that date, stays silent too.
        add("no operation date leaves the date order alone",
            [](CheckRow& r) {
                r.operationDate.clear();
                r.robotAssistanceName.reset();
            },
            {QStringLiteral("手術日を入力してください。")});

        // The flag and the answer change together: false with the clean "0" left in place would
        // add the message about an unneeded colostomy.
        add("woman with prostate procedure",
            [](CheckRow& r) {
                r.procedureCode = QStringLiteral("PRST");
                r.procedureNeedsColostomy = false;
                r.colostomy.clear();
            },
            {QStringLiteral("術式コードと性別に矛盾があります。")});
        add("man with caesarean",
            [](CheckRow& r) {
                r.sex = QStringLiteral("M");
                r.procedureCode = QStringLiteral("CSEC");
                r.procedureNeedsColostomy = false;
                r.colostomy.clear();
            },
            {QStringLiteral("術式コードと性別に矛盾があります。")});
        // The conflict comes from the clean row's implant "0"; the next row sets "1" and passes.
        add("implant procedure without implant",
            [](CheckRow& r) {
                r.procedureCode = QStringLiteral("HPRO");
                r.procedureNeedsColostomy = false;
                r.colostomy.clear();
            },
            {QStringLiteral("手術手技と埋入物に矛盾があります。")});
        add("implant procedure with implant",
            [](CheckRow& r) {
                r.procedureCode = QStringLiteral("HPRO");
                r.procedureNeedsColostomy = false;
                r.colostomy.clear();
                r.implant = QStringLiteral("1");
            },
            {});

        // Four different codes without a gap keep the duplicate and order messages out. The digits
        // in these messages are full-width, unlike those in 病原体1 above.
        add("unknown pathogens",
            [](CheckRow& r) {
                infect(r);
                r.pathogens[0] = QStringLiteral("9991");
                r.pathogens[1] = QStringLiteral("9992");
                r.pathogens[2] = QStringLiteral("9993");
                r.pathogens[3] = QStringLiteral("9994");
            },
            {QStringLiteral("病原体１に誤りがあります。"), QStringLiteral("病原体２に誤りがあります。"),
             QStringLiteral("病原体３に誤りがあります。"), QStringLiteral("病原体４に誤りがあります。")});
        add("pathogens 1 and 3 without 2",
            [](CheckRow& r) {
                infect(r);
                r.pathogens[2] = QStringLiteral("1002");
            },
            {QStringLiteral("病原体１～４が順番に登録されていません。")});
        // Filled as 1001, 1002, empty, 1003: a gap before the last place counts as well.
        add("pathogen 4 without 3",
            [](CheckRow& r) {
                infect(r);
                r.pathogens[1] = QStringLiteral("1002");
                r.pathogens[3] = QStringLiteral("1003");
            },
            {QStringLiteral("病原体１～４が順番に登録されていません。")});
        add("pathogens 1 and 2 repeated",
            [](CheckRow& r) {
                infect(r);
                r.pathogens[1] = QStringLiteral("1001");
            },
            {QStringLiteral("病原体が重複しています。")});
        // Three equal codes form three matching pairs but still give one message.
        add("pathogen repeated three times is reported once",
            [](CheckRow& r) {
                infect(r);
                r.pathogens[1] = r.pathogens[2] = QStringLiteral("1001");
            },
            {QStringLiteral("病原体が重複しています。")});
        add("unknown causes",
            [](CheckRow& r) {
                infect(r);
                r.causeSubcutaneousAbscess = r.causeAnastomoticLeakage = r.causeResidualAbscess =
                    QStringLiteral("9");
            },
            {QStringLiteral("皮下膿傷に誤りがあります。"), QStringLiteral("縫合不全に誤りがあります。"),
             QStringLiteral("遺残膿傷に誤りがあります。")});
        // The causes are checked even when no culture was entered, unlike the first pathogen.
        add("unknown causes without culture",
            [](CheckRow& r) {
                infect(r);
                r.specimen.clear();
                r.pathogens[0].clear();
                r.causeResidualAbscess = QStringLiteral("9");
            },
            {QStringLiteral("遺残膿傷に誤りがあります。")});
    }

    void messages()
    {
        QFETCH(RowChange, change);
        QFETCH(ReportLayout, layout);
        QFETCH(QStringList, expected);
        // Built anew for each row, so a change cannot leak into the next one.
        CheckRow row = cleanRow();
        change(row);
        QCOMPARE(check_list(row, settings(), layout), expected);
    }

    // The run counts across the whole table, so a partner outside the period still marks this record.
    void duplicateMessageKeepsRuleOrder()
    {
        // Breaks a rule before and a rule after the duplicate check to fix its place: after the
        // patient ID messages and ahead of the date order.
        CheckRow row = cleanRow();
        row.sameOperationCount = 2;
        row.admissionDate = QStringLiteral("2026/03/11");
        row.patientId.clear();
        // errorText puts a line feed between messages and none after the last. The duplicate
        // message holds line feeds of its own, so lines cannot be counted as messages.
        QCOMPARE(errorText(check_list(row, settings(), ReportLayout::V301)),
                 QStringLiteral("患者IDを入力して下さい。\n") + patientIdMessage + QLatin1Char('\n') +
                     duplicateMessage + QLatin1Char('\n') +
                     QStringLiteral("入院日＞手術日です。入院日または手術日を再入力して下さい。"));
    }

    void missingRecord()
    {
        QCOMPARE(missingRecordText(42), QStringLiteral("登録NO［42］は手術情報が存在しません。"));
    }
};

// Starts a QCoreApplication, which is enough for these checks but would not allow a widget in this
// test.
QTEST_GUILESS_MAIN(CheckListTest)
#include "tst_check_list.moc"
