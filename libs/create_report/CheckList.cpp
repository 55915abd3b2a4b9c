/*
 * Checks one surgery record against the report rules and collects a message for each broken rule.
 * check_list runs the rules in a fixed order, which is the order of the messages, and hands groups
 * of them to the helpers above it, which append to the same list. The checks make no queries: the
 * row brings its master lookups and duplicate count, and the settings bring the code lists. A
 * broken rule doesn't stop the later ones, so one mistake can give several messages. errorText
 * then joins the list.
 */
#include "libs/create_report/CheckList.h"

#include "db/FreeItemCode.h"
#include "db/ProcedureFacts.h"

#include <QSet>
#include <algorithm>
#include <iterator>

namespace kovra::create_report {

namespace {

// Compared as text with the operation date, so it must keep the form yyyy/MM/dd with leading
// zeros. The day itself is included.
const QString robotRecordedFrom = QStringLiteral("2026/01/01");

// A chosen code is first required, then looked for in its list.
void checkChoice(QStringList& messages, const QString& code, bool found, const QString& missing,
                 const QString& wrong)
{
    // At most one message comes out. An empty code has no lookup result either, so testing it
    // first keeps "not chosen" from being reported as "wrong".
    if (code.isEmpty())
        messages << missing;
    else if (!found)
        messages << wrong;
}

// Required lists and texts of the operation part always, of the infection section when infected;
// check items are never required.
bool mayBeRequired(const QString& code, bool infected)
{
    // A code that can't be read as a free item code is never required, even when its setting says
    // so.
    const std::optional<db::FreeItemCode> item = db::FreeItemCode::fromText(code);
    return item && item->sort() != db::FreeItemCode::Sort::Check &&
           (item->section() == db::FreeItemCode::Section::Operation || infected);
}

void checkRequiredFreeItems(QStringList& messages, const CheckRow& row, const CheckSettings& settings)
{
    // The infection date alone decides whether the record counts as infected, here as in the other
    // checks.
    const bool infected = !row.infectionDate.isEmpty();
    for (const FreeItemRequirement& item : settings.freeItems) {
        if (!item.required || !mayBeRequired(item.code, infected))
            continue;
        // value() gives an empty string for a code the row doesn't hold, so an item that was not
        // read counts as missing.
        if (row.freeItems.value(item.code).isEmpty())
            messages << QStringLiteral("[ ") + item.name + QStringLiteral(" ]は必須です。");
    }
}

// Applies one of two opposite rule sets. With an infection date the site is required and the
// specimen must be a known one; without a date, none of the infection fields may be filled.
void checkInfectionFields(QStringList& messages, const CheckRow& row)
{
    if (!row.infectionDate.isEmpty()) {
        const QString required = QStringLiteral("感染日≠空白の場合、以下項目は必須です。\n");
        if (row.infectionSite.isEmpty())
            messages << required + QStringLiteral("[ 感染部位 ]");
        else if (!row.infectionSiteName)
            messages << QStringLiteral("感染部位に誤りがあります。");
        // The specimen may stay empty, so it is only checked against its list when something was
        // chosen.
        if (!row.specimen.isEmpty() && !row.specimenName)
            messages << QStringLiteral("検体に誤りがあります。");
        // Specimen "0" means that no culture was taken, so only another value makes the first
        // pathogen required.
        if (!row.specimen.isEmpty() && row.specimen != QLatin1String("0") && row.pathogens[0].isEmpty())
            messages << required + QStringLiteral("[ 病原体1 ]");
        return;
    }
    // Each filled field gives its own message, so a site and a specimen without an infection date
    // give two. The table holds pointers to the row's strings, which outlive the loop.
    const std::pair<const QString*, QString> fields[] = {
        {&row.infectionSite, QStringLiteral("[ 感染部位 ]")},
        {&row.specimen, QStringLiteral("[ 検体 ]")},
        {&row.pathogens[0], QStringLiteral("[ 病原体1 ]")},
        {&row.pathogens[1], QStringLiteral("[ 病原体2 ]")},
        {&row.pathogens[2], QStringLiteral("[ 病原体3 ]")},
        {&row.pathogens[3], QStringLiteral("[ 病原体4 ]")},
        {&row.cause, QStringLiteral("[ SSI推定原因 ]")},
        {&row.causeSubcutaneousAbscess, QStringLiteral("[ SSI推定原因（皮下膿瘍）]")},
        {&row.causeAnastomoticLeakage, QStringLiteral("[ SSI推定原因（縫合不全）]")},
        {&row.causeResidualAbscess, QStringLiteral("[ SSI推定原因（遺残膿瘍）]")},
    };
    for (const auto& [value, name] : fields) {
        if (!value->isEmpty())
            messages << QStringLiteral("感染日=空白の場合、以下項目は入力不可です。\n") + name;
    }
}

// Without an operation date there is nothing to order the other dates against.
void checkDateOrder(QStringList& messages, const CheckRow& row)
{
    // The dates compare correctly as text because year, month and day have fixed widths:
    // "2026/02/10" is after "2026/02/09". Equal dates pass each comparison, so admission,
    // infection or discharge on the day of the operation is accepted.
    const QString& operationDate = row.operationDate;
    if (operationDate.isEmpty())
        return;
    if (!row.admissionDate.isEmpty() && row.admissionDate > operationDate)
        messages << QStringLiteral("入院日＞手術日です。入院日または手術日を再入力して下さい。");
    if (!row.infectionDate.isEmpty() && row.infectionDate < operationDate)
        messages << QStringLiteral("手術日＞感染日です。手術日または感染日を再入力して下さい。");
    if (!row.dischargeDate.isEmpty() && row.dischargeDate < operationDate)
        messages << QStringLiteral("手術日＞退院日です。手術日、若しくは退院日を修正してください。");
    // The birth date is absent when the patient wasn't found and empty when it couldn't be read;
    // neither can be compared.
    if (row.birthDate && !row.birthDate->isEmpty() && *row.birthDate > operationDate)
        messages << QStringLiteral("生年月日＞手術日です。手術日を再入力して下さい。");
}

void checkProcedureConsistency(QStringList& messages, const CheckRow& row)
{
    // An unknown sex becomes an empty string, which contradicts no procedure.
    const QString sex = row.sex.value_or(QString());
    if ((sex == QLatin1String("F") && row.procedureCode == db::procedures::kMaleOnly) ||
        (sex == QLatin1String("M") && db::procedures::kFemaleOnly.contains(row.procedureCode)))
        messages << QStringLiteral("術式コードと性別に矛盾があります。");
    // Anything but "1" contradicts such a procedure, an empty field included. That record then
    // gets this message besides the one asking for the implant choice.
    if (db::procedures::kWithImplant.contains(row.procedureCode) && row.implant != QLatin1String("1"))
        messages << QStringLiteral("手術手技と埋入物に矛盾があります。");
}

// Pathogens are only named when a culture was taken.
void checkPathogens(QStringList& messages, const CheckRow& row, const CheckSettings& settings)
{
    if (row.infectionDate.isEmpty() || row.specimen.isEmpty() || row.specimen == QLatin1String("0"))
        return;
    const QString wrong[] = {
        QStringLiteral("病原体１に誤りがあります。"), QStringLiteral("病原体２に誤りがあります。"),
        QStringLiteral("病原体３に誤りがあります。"), QStringLiteral("病原体４に誤りがあります。")};
    for (int index = 0; index < 4; ++index) {
        // Empty places are skipped here; whether the first one must be filled is decided in
        // checkInfectionFields.
        if (!row.pathogens[index].isEmpty() && !settings.pathogenCodes.contains(row.pathogens[index]))
            messages << wrong[index];
    }
    // Finds gaps after the first place: 1 and 3 filled without 2, or 4 filled without 3. An empty
    // first place isn't tested, because checkInfectionFields has already reported it under the
    // same conditions.
    const auto& pathogens = row.pathogens;
    if ((pathogens[1].isEmpty() && (!pathogens[2].isEmpty() || !pathogens[3].isEmpty())) ||
        (pathogens[2].isEmpty() && !pathogens[3].isEmpty()))
        messages << QStringLiteral("病原体１～４が順番に登録されていません。");
    // One message is enough however often a code returns: A, B, A, A stops at the third place.
    // Empty places are left out, or two of them would count as a duplicate.
    QSet<QString> seen;
    for (const QString& pathogen : pathogens) {
        if (pathogen.isEmpty())
            continue;
        if (seen.contains(pathogen)) {
            messages << QStringLiteral("病原体が重複しています。");
            break;
        }
        seen.insert(pathogen);
    }
}

// The three causes are optional, so an empty one passes and a filled one must be in its own list.
// Without an infection date nothing is checked, since checkInfectionFields already rejects filled
// causes.
void checkCauses(QStringList& messages, const CheckRow& row, const CheckSettings& settings)
{
    if (row.infectionDate.isEmpty())
        return;
    const auto check = [&messages](const QString& code, const QSet<QString>& codes, const QString& wrong) {
        if (!code.isEmpty() && !codes.contains(code))
            messages << wrong;
    };
    check(row.causeSubcutaneousAbscess, settings.subcutaneousAbscessCauses,
          QStringLiteral("皮下膿傷に誤りがあります。"));
    check(row.causeAnastomoticLeakage, settings.anastomoticLeakageCauses,
          QStringLiteral("縫合不全に誤りがあります。"));
    check(row.causeResidualAbscess, settings.residualAbscessCauses,
          QStringLiteral("遺残膿傷に誤りがあります。"));
}

} // namespace

// The order of the calls and tests below is the order in which the user reads the messages, so a
// new rule belongs where its message should appear.
QStringList check_list(const CheckRow& row, const CheckSettings& settings, ReportLayout layout)
{
    QStringList messages;

    // The patient's name serves as proof that the patient exists: the lookup leaves it unset when
    // no patient has this ID.
    checkChoice(messages, row.patientId, row.patientName.has_value(),
                QStringLiteral("患者IDを入力して下さい。"),
                QStringLiteral("該当する患者がありません。このデータは強制出力でも出力されません。"));
    // The length must match exactly, unlike the surgeon's, which is an upper limit. The test also
    // runs for an empty ID, so with a length of "8" an empty ID gives both the request to enter
    // one and the length message.
    if (row.patientId.size() != settings.patientIdLength.toInt())
        messages << QStringLiteral("患者IDを ") + settings.patientIdLength +
                        QStringLiteral("桁 で入力してください。");

    if (row.operationDate.isEmpty())
        messages << QStringLiteral("手術日を入力してください。");

    checkChoice(messages, row.procedureCode, row.procedureName.has_value(),
                QStringLiteral("手術手技ｺｰﾄﾞを選択してください。"),
                QStringLiteral("手術手技に誤りがあります。"));

    // Stands apart from checkDateOrder because it needs no operation date.
    if (!row.admissionDate.isEmpty() && !row.dischargeDate.isEmpty() && row.admissionDate > row.dischargeDate)
        messages << QStringLiteral("入院日＞退院日です。\n入院日または退院日を再入力して下さい。");

    checkChoice(messages, row.wardCode, row.wardName.has_value(), QStringLiteral("病棟を入力して下さい。"),
                QStringLiteral("病棟に誤りがあります。"));

    // Not done with checkChoice, because a surgeon code that is too long and also unknown should
    // give both messages.
    if (row.surgeonId.isEmpty()) {
        messages << QStringLiteral("執刀医を選択してください。");
    } else {
        if (row.surgeonId.size() > settings.surgeonIdLength.toInt())
            messages << QStringLiteral("執刀医を ") + settings.surgeonIdLength +
                            QStringLiteral("桁 で入力してください。");
        if (!row.surgeonName)
            messages << QStringLiteral("執刀医に誤りがあります。");
    }

    if (row.operationTime.isEmpty())
        messages << QStringLiteral("手術時間を入力してください。");

    checkChoice(messages, row.woundClass, row.woundClassName.has_value(),
                QStringLiteral("創分類を選択してください。"), QStringLiteral("創分類に誤りがあります。"));
    checkChoice(messages, row.asa, row.asaName.has_value(), QStringLiteral("ASAを選択してください。"),
                QStringLiteral("ASAに誤りがあります。"));
    checkChoice(messages, row.emergency, row.emergencyName.has_value(),
                QStringLiteral("緊急手術か否かを選択してください。"),
                QStringLiteral("緊急手術分類に誤りがあります。"));
    checkChoice(messages, row.endoscope, row.endoscopeName.has_value(),
                QStringLiteral("内視鏡的手技の有無を選択してください。"),
                QStringLiteral("内視鏡的手技の有無に誤りがあります。"));

    // An empty operation date sorts before the start day, so it doesn't trigger this rule. For
    // V301, an operation on "2025/12/31" is skipped and one on "2026/01/01" needs a known robot
    // entry.
    if (layout == ReportLayout::V301 && row.operationDate >= robotRecordedFrom && !row.robotAssistanceName)
        messages << QStringLiteral("ロボット支援の有無に誤りがあります。");

    checkChoice(messages, row.implant, row.implantName.has_value(),
                QStringLiteral("埋入物の有無を選択してください。"),
                QStringLiteral("埋入物の有無に誤りがあります。"));

    // An unknown procedure has no flag and is treated as needing no colostomy entry, so a filled
    // one is then reported as superfluous.
    if (row.procedureNeedsColostomy.value_or(false))
        checkChoice(messages, row.colostomy, row.colostomyName.has_value(),
                    QStringLiteral("人工肛門造設有無を選択してください。"),
                    QStringLiteral("人工肛門造設有無に誤りがあります。"));
    else if (!row.colostomy.isEmpty())
        messages << QStringLiteral("不要な人工肛門増設が選択されています。");

    checkRequiredFreeItems(messages, row, settings);
    checkInfectionFields(messages, row);

    // Tested outside the infection checks, so it holds with or without an infection date.
    // checkPathogens returns early for specimen "0" and would not notice these codes.
    const bool anyPathogen = std::any_of(std::begin(row.pathogens), std::end(row.pathogens),
                                         [](const QString& pathogen) { return !pathogen.isEmpty(); });
    if (row.specimen == QLatin1String("0") && anyPathogen)
        messages << QStringLiteral("培養検査未実施の場合、病原体1～4は空白にする必要があります。");

    // The count includes the record itself, so 1 is the normal value and 2 the first duplicate.
    if (row.sameOperationCount > 1)
        messages << QStringLiteral(
            "以下の条件が同じ手術情報が重複登録されています。\n・患者ID\n・手術日\n・手術手技ｺｰﾄﾞ");

    checkDateOrder(messages, row);
    checkProcedureConsistency(messages, row);
    checkPathogens(messages, row, settings);
    checkCauses(messages, row, settings);
    return messages;
}

QString errorText(const QStringList& messages)
{
    // No messages give an empty string, so callers can tell a record without errors by its empty
    // text.
    return messages.join(QLatin1Char('\n'));
}

QString missingRecordText(int recordNumber)
{
    return QStringLiteral("登録NO［") + QString::number(recordNumber) +
           QStringLiteral("］は手術情報が存在しません。");
}

} // namespace kovra::create_report
