/*
 * Describes the patient master to the shared master code and checks a typed patient form.
 * check_pref returns at the first rule that fails, so each later check can rely on the earlier
 * ones having passed. It reads the birth date through birthDate, which also supplies the date that
 * PatientStore writes.
 */
#include "libs/patient_master/PatientRules.h"

#include "base/CharacterCount.h"
#include "libs/master/FieldChecks.h"

#include <QRegularExpression>

namespace kovra::patient_master {

namespace {
constexpr qsizetype kMaxLength = 20;
}

const master::KeyedMaster& patientMaster()
{
    static const master::KeyedMaster patient =
        master::keyedMaster(QStringLiteral("M_PREF"), QStringLiteral("PREF_CD"), QStringLiteral("PREF_CD"),
                            QStringLiteral("患者ID"), QStringLiteral("患者"));
    return patient;
}

const master::KeyedMaster& patientFromSurgery()
{
    // The lambda runs once, on the first call, and changes a copy, so patientMaster() keeps its
    // own wording.
    static const master::KeyedMaster patient = [] {
        master::KeyedMaster keyed = patientMaster();
        keyed.existsOnAddFormat = QStringLiteral("ID［%1］は患者情報が存在するため追加できません。");
        return keyed;
    }();
    return patient;
}

std::optional<QString> check_pref(const PatientForm& form, const master::CodeLength& idLength,
                                  const QDate& today)
{
    if (form.id.isEmpty())
        return QStringLiteral("患者IDを入力して下さい。");
    // An exact length, not a maximum: with a length of 8, both 7 and 9 characters are refused. The
    // test uses `length`, the message shows `stored`.
    if (characterCount(form.id) != idLength.length)
        return QStringLiteral("患者IDを %1桁 で入力してください。").arg(idLength.stored);
    if (!master::check_integer(form.id))
        return QStringLiteral("患者IDは半角数字で入力して下さい。");
    if (form.name.isEmpty())
        return QStringLiteral("患者名を入力して下さい。");
    if (characterCount(form.name) > kMaxLength)
        return QStringLiteral("患者名は２０文字以内で入力して下さい。");
    if (form.kana.isEmpty())
        return QStringLiteral("患者名（カナ）を入力して下さい。");
    if (characterCount(form.kana) > kMaxLength)
        return QStringLiteral("患者名（カナ）は２０文字以内で入力して下さい。");
    if (form.birth.isEmpty())
        return QStringLiteral("生年月日を入力してください。");
    const QDate birth = birthDate(form.birth);
    // Catches a wrong shape and an impossible day alike: 2023/2/30 fits the pattern, but QDate
    // makes it invalid.
    if (!birth.isValid())
        return QStringLiteral("生年月日を正しく入力してください。");
    // Today itself passes.
    if (birth > today)
        return QStringLiteral("入力日≧生年月日を入力して下さい。");
    if (form.sex != kMale && form.sex != kFemale)
        return QStringLiteral("性別を入力して下さい。");
    return std::nullopt;
}

QDate birthDate(const QString& text)
{
    // 2024/1/5 and 2024/01/05 give the same date; full-width digits don't match.
    static const QRegularExpression pattern(QStringLiteral(R"(^([0-9]{4})/([0-9]{1,2})/([0-9]{1,2})$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

} // namespace kovra::patient_master
