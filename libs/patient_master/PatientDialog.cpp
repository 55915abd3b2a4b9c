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

PatientDialog::PatientDialog(QWidget* parent, const QString& position,
                             const std::optional<StoredPatient>& stored, const QString& storedSex)
    : MasterDialog(parent, kFrame, position, stored ? stored->id : QString())
{
    const StoredPatient shown = stored.value_or(StoredPatient{});
    m_id = new QLineEdit(shown.id, this);
    m_name = new QLineEdit(shown.name, this);
    m_kana = new QLineEdit(shown.kana, this);
    m_birth = new common::DateField(this);
    m_birth->setText(shown.birth.toString(kDateFormat));

    auto* sexes = new QWidget(this);
    auto* sexLayout = new QHBoxLayout(sexes);
    sexLayout->setContentsMargins(0, 0, 0, 0);
    m_male = new QRadioButton(QStringLiteral("男性"), sexes);
    m_male->setObjectName(QStringLiteral("male"));
    m_female = new QRadioButton(QStringLiteral("女性"), sexes);
    m_female->setObjectName(QStringLiteral("female"));
    sexLayout->addWidget(m_male);
    sexLayout->addWidget(m_female);
    sexLayout->addStretch(1);
    auto* group = new QButtonGroup(sexes);
    group->addButton(m_male);
    group->addButton(m_female);
    // A code the list does not know chooses neither.
    m_male->setChecked(shown.sex == kMale);
    m_female->setChecked(shown.sex == kFemale);

    addField(QStringLiteral("PREF_CD"), QStringLiteral("患者ID"), shown.id, m_id);
    addField(QStringLiteral("PREF_NAME"), QStringLiteral("患者名"), shown.name, m_name);
    addField(QStringLiteral("PREF_KANA"), QStringLiteral("患者名カナ"), shown.kana, m_kana);
    addField(QStringLiteral("BIRTH_YMD"), QStringLiteral("生年月日"), shown.birth.toString(kDateFormat),
             m_birth);
    addField(QStringLiteral("SEX_CD"), QStringLiteral("性別"), storedSex, sexes);
}

PatientForm PatientDialog::form() const
{
    const QString sex = m_male->isChecked() ? kMale : m_female->isChecked() ? kFemale : QString();
    return {m_id->text(), m_name->text(), m_kana->text(), m_birth->text(), sex};
}

QString PatientDialog::enteredKey() const
{
    return m_id->text();
}

std::optional<QString> PatientDialog::check(db::Connection& connection) const
{
    return check_pref(form(), master::readCodeLength(connection, db::system_key::kPrefCdLen),
                      common::today());
}

master::Refusal PatientDialog::save(db::Connection& connection) const
{
    return storedKey().isEmpty() ? insertPatient(connection, form())
                                 : updatePatient(connection, storedKey(), form());
}

} // namespace kovra::patient_master
