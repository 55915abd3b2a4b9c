/*
 * Ties the patient entry fields to the add and change sequence of MasterDialog: the overrides
 * supply the typed key, the entry check, the save and the loading of a stored row, the last three
 * on a connection passed in.
 */
#pragma once

#include "libs/master/MasterDialog.h"
#include "libs/patient_master/PatientStore.h"

class QButtonGroup;
class QLineEdit;
class QRadioButton;

namespace kovra::common {
class DateField;
}

namespace kovra::patient_master {

// "患者マスタ更新": ID, name, reading, birth date and sex.
class PatientDialog : public master::MasterDialog {
    Q_OBJECT

public:
    PatientDialog(QWidget* parent, const QString& position);

    // A copy by value, so later typing doesn't alter a form already returned.
    PatientForm form() const;

    QString enteredKey() const override;
    std::optional<QString> check(db::Connection& connection) const override;
    master::Refusal save(db::Connection& connection) const override;

protected:
    bool readStored(db::Connection& connection, const QString& key) override;

private:
    QLineEdit* m_id = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_kana = nullptr;
    common::DateField* m_birth = nullptr;
    QWidget* m_sex = nullptr; // the two radio buttons
    QRadioButton* m_male = nullptr;
    QRadioButton* m_female = nullptr;
};

} // namespace kovra::patient_master
