/*
 * Judges a filled-in form against an ordered table of rules and reports the first breach as a
 * title and a message. check_input_ope() reads the five dates once into an Input, then walks
 * kRules, handing each rule that same Input. Early rules establish facts that later ones lean on,
 * such as a readable operation date or a chosen procedure, so moving a rule can change more than
 * the message shown. Several rules query the database while judging, but none of them alters the
 * form. The duplicate test is also offered on its own and therefore guards against incomplete
 * forms itself.
 */
#include "libs/input_ope/OpeValidation.h"

#include "base/CharacterCount.h"
#include "db/CodeKinds.h"
#include "db/Dialect.h"
#include "db/OpeColumns.h"
#include "db/ProcedureFacts.h"
#include "db/Settings.h"
#include "libs/common/FormDate.h"
#include "libs/input_ope/OperationMinutes.h"
#include "libs/input_ope/RobotRequirement.h"
#include "libs/input_ope/StomaQuestion.h"

#include <QDate>
#include <algorithm>
#include <array>

namespace kovra::input_ope {

namespace {

// What the rules read: the form, with its dates read once (invalid when empty or unreadable).
struct Input {
    // The references borrow the caller's objects; an Input lives only as long as one
    // check_input_ope() call and must not be kept.
    db::Connection& data;
    const OpeForm& form;
    const FreeItemDefinitions& definitions;
    const RecordContext& record;
    // An invalid date here does not tell empty from unreadable. Rules that care look at the form's
    // text as well, as the admission and discharge rules do.
    QDate opeDate;
    QDate admission;
    QDate discharge;
    QDate infection;
    QDate birth;
};

using Outcome = std::optional<ValidationFailure>;
using Rule = Outcome (*)(const Input&);

// These numbers go straight into FreeItemDefinitions::at() as section and kind, so they have to
// keep matching its numbering; they are not free to be renumbered here.
enum Section { kOperation = 0, kInfection = 1 };
enum FreeKind { kList = 0, kText = 2 };

// Both arguments are evaluated before the call, so any lookup inside the condition has already
// run, and the message must be valid to build even when the rule passes.
Outcome failIf(bool failing, const QString& message)
{
    if (!failing)
        return std::nullopt;
    return ValidationFailure{kInputErrorTitle, message};
}

// Nothing is trimmed: a field holding only a blank counts as filled in.
bool filledIn(const QString& text)
{
    return !text.isEmpty();
}

// Both dates readable and the first after the second.
bool later(const QDate& first, const QDate& second)
{
    return first.isValid() && second.isValid() && first > second;
}

// The infection section counts whenever its date field holds text, readable or not: saving treats
// the record as infected on the same condition.
bool infected(const Input& in)
{
    return filledIn(in.form.ssiDate);
}

// Specimen "0" means no culture was taken, so there are no pathogens to judge.
bool pathogensApply(const Input& in)
{
    return infected(in) && !in.form.specimenCd.isEmpty() && in.form.specimenCd != QStringLiteral("0");
}

// Rests on scalar() giving an invalid QVariant when no row matches. The statements select the
// constant 1, so a hit does not depend on the content of a column.
bool exists(db::Connection& data, const QString& sql, const QVariantList& values)
{
    return data.scalar(sql, values).isValid();
}

// M_CODE holds several lists side by side, told apart by KBN_CD. Both columns must match,
// otherwise a code belonging to another list would pass.
bool inCodeList(db::Connection& data, db::CodeKind kind, const QString& code)
{
    return exists(data, QStringLiteral("SELECT 1 FROM M_CODE WHERE KBN_CD = ? AND CODE = ?"),
                  {db::kbnCd(kind), code});
}

// Whether a chosen code is missing from its list; an empty choice is not judged.
bool chosenButUnlisted(const Input& in, db::CodeKind kind, const QString& code)
{
    return !code.isEmpty() && !inCodeList(in.data, kind, code);
}

// The first required free item of one section and kind that is left empty, named by its label.
Outcome missingFreeItem(const Input& in, Section section, FreeKind kind, const std::array<QString, 3>& values,
                        const QString& ending)
{
    // Slots are tried in order, so with the second and third both empty the second is named. An
    // item that is not in use is skipped even when it is marked required, and an empty one that is
    // not required passes.
    for (int item = 0; item < 3; ++item) {
        const FreeItemDefinition& definition = in.definitions.at(section, kind, item);
        if (definition.inUse && definition.required && values[item].isEmpty())
            return ValidationFailure{kInputErrorTitle, definition.label + ending};
    }
    return std::nullopt;
}

// Compares the ID's length with the hospital's setting, which is read afresh at each check. With a
// setting of "8", a seven-character ID fails and the message reads "患者IDを 8桁 で入力してください。",
// repeating the setting's own text.
Outcome prefCdLength(const Input& in)
{
    const QString setting = db::hospitalSetting(in.data, db::system_key::kPrefCdLen);
    bool whole = false;
    const int length = setting.toInt(&whole);
    // Without a usable length there is nothing to hold the ID to.
    if (!whole || length < 0)
        return std::nullopt;
    return failIf(characterCount(in.form.prefCd) != length,
                  QStringLiteral("患者IDを ") + setting + QStringLiteral("桁 で入力してください。"));
}

// Looks up each filled slot in M_VIRUS and names the lowest one that is not found. Empty slots are
// passed over here, because gaps are judged by the rule that follows.
Outcome unlistedPathogen(const Input& in)
{
    static const std::array<QString, 4> messages{
        QStringLiteral("病原体１に誤りがあります。"), QStringLiteral("病原体２に誤りがあります。"),
        QStringLiteral("病原体３に誤りがあります。"), QStringLiteral("病原体４に誤りがあります。")};
    if (!pathogensApply(in))
        return std::nullopt;
    // The same index picks the code and its message, so both arrays must keep the same length and
    // order.
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const QString& code = in.form.pathogenCds[i];
        if (!code.isEmpty() &&
            !exists(in.data, QStringLiteral("SELECT 1 FROM M_VIRUS WHERE VIRUS_CODE = ?"), {code}))
            return ValidationFailure{kInputErrorTitle, messages[i]};
    }
    return std::nullopt;
}

// Finds a gap before a filled slot. {A, "", B, ""} fails by the first half and {A, B, "", C} by
// the second, while {A, "", "", ""} passes. The first slot is not looked at, since an earlier rule
// has already refused the form when it is empty.
bool pathogensOutOfOrder(const std::array<QString, 4>& p)
{
    return (p[1].isEmpty() && (filledIn(p[2]) || filledIn(p[3]))) || (p[2].isEmpty() && filledIn(p[3]));
}

// Compares each pair of slots once, by exact text. Empty slots are skipped, otherwise two unused
// ones would count as a repeat. {A, B, A, ""} is caught at i = 0, j = 2.
bool pathogenRepeated(const std::array<QString, 4>& p)
{
    for (std::size_t i = 0; i < p.size(); ++i) {
        for (std::size_t j = i + 1; j < p.size(); ++j) {
            if (filledIn(p[i]) && p[i] == p[j])
                return true;
        }
    }
    return false;
}

// The sex is compared by its displayed word, so an empty or different word contradicts no
// procedure.
bool sexContradictsProcedure(const QString& sexName, const QString& opeCd)
{
    return (sexName == QStringLiteral("女性") && opeCd == db::procedures::kMaleOnly) ||
           (sexName == QStringLiteral("男性") && db::procedures::kFemaleOnly.contains(opeCd));
}

// The order is part of the behaviour: with several faults the user always meets the first of these.
const Rule kRules[] = {
    [](const Input& in) {
        // Comes first because the length, duplicate and patient lookup rules further down all take
        // the ID as present.
        return failIf(in.form.prefCd.isEmpty(), QStringLiteral("患者IDを入力して下さい。"));
    },
    [](const Input& in) {
        return failIf(in.form.opeDate.isEmpty(), QStringLiteral("手術日を入力してください。"));
    },
    [](const Input& in) {
        // From here on the operation date is known to be readable, which the robot rule and the
        // date comparisons build on.
        return failIf(!in.opeDate.isValid(), QStringLiteral("手術日を正しく入力してください。"));
    },
    [](const Input& in) {
        // An empty or unreadable birth date makes later() false, so it does not block saving; an
        // operation on the day of birth passes too.
        return failIf(later(in.birth, in.opeDate),
                      QStringLiteral("生年月日＞手術日です。\n手術日を再入力して下さい。"));
    },
    [](const Input& in) {
        // Judges only the shape of a typed time; a missing one is reported further down. The test
        // is for an absent result, not for zero, so "0" passes while "90分" fails.
        return failIf(filledIn(in.form.opeTime) && !operationMinutes(in.form.opeTime),
                      QStringLiteral("手術時間を正しく入力してください。"));
    },
    [](const Input& in) {
        return failIf(in.form.opeCd.isEmpty(), QStringLiteral("手術手技ｺｰﾄﾞを選択してください。"));
    },
    [](const Input& in) {
        // The admission date may stay empty, and only text that can't be read is refused. The
        // discharge date is treated the same way.
        return failIf(filledIn(in.form.hospitalizationDate) && !in.admission.isValid(),
                      QStringLiteral("入院日を正しく入力してください。"));
    },
    [](const Input& in) {
        return failIf(filledIn(in.form.dischargeDate) && !in.discharge.isValid(),
                      QStringLiteral("退院日を正しく入力してください。"));
    },
    // Not among the historic rules: an unreadable infection date would otherwise save an infected
    // record without its date.
    [](const Input& in) {
        return failIf(infected(in) && !in.infection.isValid(),
                      QStringLiteral("感染日を正しく入力してください。"));
    },
    [](const Input& in) {
        // The readability rules have run by now, so an invalid date here can only be an empty one,
        // and later() lets it pass. Admission and discharge on the same day are accepted.
        return failIf(later(in.admission, in.discharge),
                      QStringLiteral("入院日＞退院日です。\n入院日または退院日を再入力して下さい。"));
    },
    [](const Input& in) {
        // Only presence is asked here; whether the ward and the surgeon exist is looked up after
        // the required fields are complete.
        return failIf(in.form.wardCd.isEmpty(), QStringLiteral("病棟を入力して下さい。"));
    },
    [](const Input& in) {
        return failIf(in.form.doctorId.isEmpty(), QStringLiteral("執刀医を選択してください。"));
    },
    [](const Input& in) {
        return failIf(in.form.woundCd.isEmpty(), QStringLiteral("創分類を選択してください。"));
    },
    [](const Input& in) {
        return failIf(in.form.asaCd.isEmpty(), QStringLiteral("ASAを選択してください。"));
    },
    [](const Input& in) {
        return failIf(in.form.opeTime.isEmpty(), QStringLiteral("手術時間を入力してください。"));
    },
    [](const Input& in) {
        return failIf(in.form.emergencyCd.isEmpty(), QStringLiteral("緊急手術か否かを選択してください。"));
    },
    [](const Input& in) {
        return failIf(in.form.endoscopeCd.isEmpty(),
                      QStringLiteral("内視鏡的手技の有無を選択してください。"));
    },
    [](const Input& in) {
        // The answer is compulsory only when robotRequired() says so for the operation date. The
        // screen colours its caption by the same function, so the two agree.
        return failIf(robotRequired(in.opeDate) && in.form.robotCd.isEmpty(),
                      QStringLiteral("ロボット支援の有無を選択してください。"));
    },
    [](const Input& in) {
        return failIf(in.form.implantCd.isEmpty(), QStringLiteral("埋入物の有無を選択してください。"));
    },
    [](const Input& in) {
        // All list items of the section are asked for before its text items, whatever their slot.
        // An empty required text in the first slot is therefore reported after an empty required
        // list in the third.
        return missingFreeItem(in, kOperation, kList, in.form.opeFree.lists,
                               QStringLiteral("を選択してください。"));
    },
    [](const Input& in) {
        return missingFreeItem(in, kOperation, kText, in.form.opeFree.texts,
                               QStringLiteral("を入力してください。"));
    },
    [](const Input& in) -> Outcome {
        // Infection items have no bearing on a record without an infection date, so a required one
        // left empty must not stop it from being saved.
        if (!infected(in))
            return std::nullopt;
        return missingFreeItem(in, kInfection, kList, in.form.ssiFree.lists,
                               QStringLiteral("を選択してください。"));
    },
    [](const Input& in) -> Outcome {
        if (!infected(in))
            return std::nullopt;
        return missingFreeItem(in, kInfection, kText, in.form.ssiFree.texts,
                               QStringLiteral("を入力してください。"));
    },
    [](const Input& in) {
        return failIf(infected(in) && in.form.siteCd.isEmpty(),
                      QStringLiteral("感染部位を選択してください。"));
    },
    [](const Input& in) {
        // Only the first pathogen is compulsory, and only once a specimen other than "0" is
        // chosen; the remaining slots may stay empty.
        return failIf(pathogensApply(in) && in.form.pathogenCds[0].isEmpty(),
                      QStringLiteral("病原体１を入力してください。"));
    },
    [](const Input& in) {
        // The flag is an optional bool. For a procedure that can't be resolved it holds no value
        // and equals neither true nor false, so both stoma rules let the form through and the
        // fault is reported later as a wrong procedure.
        return failIf(stomaFlagOfEntryProcedure(in.data, in.form.opeCd) == true && in.form.stomaCd.isEmpty(),
                      QStringLiteral("人工肛門造設有無を選択してください。"));
    },
    [](const Input& in) {
        // The reverse case: an answer to a question that the procedure does not ask is refused
        // instead of being dropped.
        return failIf(stomaFlagOfEntryProcedure(in.data, in.form.opeCd) == false && filledIn(in.form.stomaCd),
                      QStringLiteral("不要な人工肛門増設が選択されています。"));
    },
    [](const Input& in) -> Outcome {
        // check_duplicate() is true when there is no duplicate, so true means the rule passes. The
        // failure is built by hand because it carries its own title.
        if (check_duplicate(in.data, in.form, in.record))
            return std::nullopt;
        return ValidationFailure{kDuplicateTitle, kDuplicateMessage};
    },
    prefCdLength,
    [](const Input& in) {
        // The limit comes from the column's definition, but the message spells out fifty, so a
        // change of the column's length needs the message changed as well.
        return failIf(infected(in) && characterCount(in.form.cause) > db::ope_columns::named(u"CAUSE").length,
                      QStringLiteral("感染情報のその他は５０文字以内で入力して下さい。"));
    },
    [](const Input& in) {
        return failIf(
            !exists(in.data, QStringLiteral("SELECT 1 FROM M_PREF WHERE PREF_CD = ?"), {in.form.prefCd}),
            QStringLiteral("患者IDが登録されていません。\n患者マスタ作成を行って下さい。"));
    },
    [](const Input& in) {
        return failIf(
            !exists(in.data, QStringLiteral("SELECT 1 FROM M_WARD WHERE WARD_CD = ?"), {in.form.wardCd}),
            QStringLiteral("病棟に誤りがあります。"));
    },
    [](const Input& in) {
        return failIf(
            !exists(in.data, QStringLiteral("SELECT 1 FROM M_USER WHERE USER_ID = ?"), {in.form.doctorId}),
            QStringLiteral("執刀医に誤りがあります。"));
    },
    [](const Input& in) {
        // Catches the procedure without a flag value that the two stoma rules passed over.
        return failIf(!stomaFlagOfEntryProcedure(in.data, in.form.opeCd).has_value(),
                      QStringLiteral("手術手技に誤りがあります。"));
    },
    [](const Input& in) {
        return failIf(later(in.admission, in.opeDate),
                      QStringLiteral("入院日＞手術日です。\n入院日または手術日を再入力して下さい。"));
    },
    [](const Input& in) {
        // An infection noticed on the day of the operation is accepted; only an earlier day fails.
        return failIf(infected(in) && later(in.opeDate, in.infection),
                      QStringLiteral("手術日＞感染日です。\n手術日または感染日を再入力して下さい。"));
    },
    [](const Input& in) {
        // Together with the admission rules this keeps admission <= operation <= discharge for the
        // dates given. An operation on the 10th with a discharge on the 9th fails, and the 10th
        // for both passes.
        return failIf(
            later(in.opeDate, in.discharge),
            QStringLiteral("手術日＞退院日\u3000です。\n手術日、若しくは退院日を修正してください。"));
    },
    [](const Input& in) {
        return failIf(sexContradictsProcedure(in.form.sexName, in.form.opeCd),
                      QStringLiteral("術式コードと性別に矛盾があります。"));
    },
    [](const Input& in) {
        // Works in one direction only: the listed procedures demand the implant answer "1", while
        // other procedures accept whichever answer was given.
        return failIf(db::procedures::kWithImplant.contains(in.form.opeCd) &&
                          in.form.implantCd != QStringLiteral("1"),
                      QStringLiteral("手術手技と埋入物に矛盾があります。"));
    },
    [](const Input& in) {
        return failIf(infected(in) && chosenButUnlisted(in, db::CodeKind::InfectionSite, in.form.siteCd),
                      QStringLiteral("感染部位に誤りがあります。"));
    },
    [](const Input& in) {
        // The specimen may be left unchosen even for an infected record; only a chosen code has to
        // be in its list.
        return failIf(infected(in) && chosenButUnlisted(in, db::CodeKind::Specimen, in.form.specimenCd),
                      QStringLiteral("検体に誤りがあります。"));
    },
    unlistedPathogen,
    [](const Input& in) {
        // Runs after the lookup of the codes, so a wrong pathogen is named before a gap or a
        // repeat is reported.
        return failIf(pathogensApply(in) && pathogensOutOfOrder(in.form.pathogenCds),
                      QStringLiteral("病原体１～４が順番に登録されていません。"));
    },
    [](const Input& in) {
        return failIf(pathogensApply(in) && pathogenRepeated(in.form.pathogenCds),
                      QStringLiteral("病原体が重複しています。"));
    },
    [](const Input& in) {
        return failIf(infected(in) &&
                          chosenButUnlisted(in, db::CodeKind::SubcutaneousAbscess, in.form.subcutaneousCd),
                      QStringLiteral("皮下膿傷に誤りがあります。"));
    },
    [](const Input& in) {
        return failIf(infected(in) &&
                          chosenButUnlisted(in, db::CodeKind::AnastomoticLeakage, in.form.anastomoticCd),
                      QStringLiteral("縫合不全に誤りがあります。"));
    },
    [](const Input& in) {
        return failIf(infected(in) &&
                          chosenButUnlisted(in, db::CodeKind::ResidualAbscess, in.form.residualCd),
                      QStringLiteral("遺残膿傷に誤りがあります。"));
    },
};

} // namespace

std::optional<ValidationFailure> check_input_ope(db::Connection& data, const OpeForm& form,
                                                 const FreeItemDefinitions& definitions,
                                                 const RecordContext& record)
{
    // Filled by position in the order of Input's members. The last five are all QDate, so two
    // swapped lines would still compile and make the rules judge the wrong dates.
    const Input in{data,
                   form,
                   definitions,
                   record,
                   common::parseFormDate(form.opeDate),
                   common::parseFormDate(form.hospitalizationDate),
                   common::parseFormDate(form.dischargeDate),
                   common::parseFormDate(form.ssiDate),
                   common::parseFormDate(form.birthDate)};
    // Stops at the first failure, so the remaining rules and their lookups don't run and may count
    // on all earlier ones having passed.
    for (const Rule rule : kRules) {
        if (Outcome failure = rule(in))
            return failure;
    }
    return std::nullopt;
}

// Uses the same parser as the entry rules, so a date accepted here is also readable when the whole
// form is checked.
bool checkDate(const QString& text)
{
    return common::parseFormDate(text).isValid();
}

// Can be called while the form is still incomplete, hence the early exits; within kRules, earlier
// rules have already ruled those cases out. Excluding the record's own OPE_NO keeps a stored
// record from counting as its own duplicate when it is saved again.
bool check_duplicate(db::Connection& data, const OpeForm& form, const RecordContext& record)
{
    if (form.prefCd.isEmpty() || form.opeDate.isEmpty() || form.opeCd.isEmpty())
        return true;
    const QDate opeDate = common::parseFormDate(form.opeDate);
    if (!opeDate.isValid())
        return true;
    // Equality on the three columns of IX_T_OPE_DUPLICATE: one index probe however many records there are.
    return !exists(data,
                   QStringLiteral("SELECT 1 FROM T_OPE WHERE PREF_CD = ? AND OPE_DATE = ? AND OPE_CD = ? "
                                  "AND OPE_NO <> ? LIMIT 1"),
                   {form.prefCd, db::dialect::dateValue(opeDate), form.opeCd, record.opeNo});
}

} // namespace kovra::input_ope
