/*
 * Builds the patient form and carries values between its widgets and the patient table functions.
 * readStored fills the widgets from a stored row; form collects them again as text, and both check
 * and save work on that collected form. One dialog serves adding and editing, because save picks
 * insert or update by whether storedKey is empty.
 */
#include "libs/patient_master/PatientDialog.h"

#include "db/Settings.h"
#include "libs/common/Clock.h"
#include "libs/common/DateField.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace kovra::patient_master {

namespace {
const common::DialogFrame kFrame{QSize(630, 171), QStringLiteral("患者マスタ更新")};
const QString kDateFormat = QStringLiteral("yyyy/MM/dd");
} // namespace

PatientDialog::PatientDialog(QWidget* parent, const QString& position)
    : MasterDialog(parent, kFrame, position)
{
    m_id = new QLineEdit(this);
    m_name = new QLineEdit(this);
    m_kana = new QLineEdit(this);
    m_birth = new common::DateField(this);

    m_sex = new QWidget(this);
    auto* sexLayout = new QHBoxLayout(m_sex);
    sexLayout->setContentsMargins(0, 0, 0, 0);
    m_male = new QRadioButton(QStringLiteral("男性"), m_sex);
    m_male->setObjectName(QStringLiteral("male"));
    m_female = new QRadioButton(QStringLiteral("女性"), m_sex);
    m_female->setObjectName(QStringLiteral("female"));
    sexLayout->addWidget(m_male);
    sexLayout->addWidget(m_female);
    sexLayout->addStretch(1);
    // The group is exclusive by default, so checking one button unchecks the other.
    auto* group = new QButtonGroup(m_sex);
    group->addButton(m_male);
    group->addButton(m_female);

    addField(QStringLiteral("PREF_CD"), QStringLiteral("患者ID"), m_id);
    addField(QStringLiteral("PREF_NAME"), QStringLiteral("患者名"), m_name);
    addField(QStringLiteral("PREF_KANA"), QStringLiteral("患者名カナ"), m_kana);
    addField(QStringLiteral("BIRTH_YMD"), QStringLiteral("生年月日"), m_birth);
    addField(QStringLiteral("SEX_CD"), QStringLiteral("性別"), m_sex);
}

bool PatientDialog::readStored(db::Connection& connection, const QString& key)
{
    const std::optional<StoredPatient> stored = readPatient(connection, key);
    // Returns before any widget is touched, so an unknown key leaves the entries as they were.
    if (!stored)
        return false;
    showStoredText(m_id, stored->id);
    showStoredText(m_name, stored->name);
    showStoredText(m_kana, stored->kana);
    // Without a stored birth date both stay empty, so that the date can be filled in.
    const QString birth = stored->birth.toString(kDateFormat);
    m_birth->setText(birth);
    showStored(m_birth, birth);
    // A code the list does not know chooses neither.
    m_male->setChecked(stored->sex == kMale);
    m_female->setChecked(stored->sex == kFemale);
    // A code without a name shows the fallback text as the stored value; the read still counts as
    // successful.
    showStored(m_sex, sexName(connection, stored->sex).value_or(QStringLiteral("性別コード変換不正")));
    return true;
}

PatientForm PatientDialog::form() const
{
    // With neither button checked the sex is an empty string, not a default.
    const QString sex = m_male->isChecked() ? kMale : m_female->isChecked() ? kFemale : QString();
    return {m_id->text(), m_name->text(), m_kana->text(), m_birth->text(), sex};
}

QString PatientDialog::enteredKey() const
{
    return m_id->text();
}

std::optional<QString> PatientDialog::check(db::Connection& connection) const
{
    // The code length is read through the connection on every check, so it isn't cached in the
    // dialog.
    return check_pref(form(), master::readCodeLength(connection, db::system_key::kPrefCdLen),
                      common::today());
}

master::Refusal PatientDialog::save(db::Connection& connection) const
{
    // The row to update is named by storedKey(), passed separately from the ID now in the form.
    return storedKey().isEmpty() ? insertPatient(connection, form())
                                 : updatePatient(connection, storedKey(), form());
}

} // namespace kovra::patient_master
