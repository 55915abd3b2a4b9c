#pragma once

#include "libs/input_ope/CodeLists.h"
#include "libs/input_ope/OpeForm.h"
#include "libs/input_ope/PatientLookup.h"

#include <QWidget>
#include <optional>

class QLineEdit;
class QPushButton;

namespace kovra::common {
class CodeCombo;
class DateField;
class Screen;
} // namespace kovra::common

namespace kovra::input_ope {

// The patient section ("患者情報") of the surgery record screen: the patient ID with the details of
// the patient it names (shown only), admission, ward and discharge.
class PatientSection : public QWidget {
    Q_OBJECT

public:
    PatientSection(common::Screen& screen, const CodeLists& lists);
    ~PatientSection() override;

    // Reads and shows the section's part of the form.
    void read(OpeForm& form) const;
    void show(const OpeForm& form);

    QString patientId() const;
    // Shows the details of `patient`, the one of the typed ID (nothing for an unknown ID), with the
    // age at `operation`.
    void showPatient(const std::optional<PatientShown>& patient, const QDate& operation);
    // Whether the shown details are those of the ID in the field.
    bool matchesId() const { return m_matchesId; }
    // The age follows the operation date's field.
    void operationDateModified(const QString& operationDate);
    // The patient of a stored record can't be changed.
    void fixPatient();

signals:
    // "選択" was pressed.
    void patientChosen();
    // The ID field was left after the ID was typed over.
    void typedIdLeft();

private:
    // Empties the shown details: they no longer belong to the typed ID.
    void forgetPatient();

    bool m_matchesId = true;
    QLineEdit* m_prefCd = nullptr;
    QPushButton* m_select = nullptr;
    QLineEdit* m_patientName = nullptr;
    QLineEdit* m_patientKana = nullptr;
    QLineEdit* m_birthDate = nullptr;
    QLineEdit* m_age = nullptr;
    QLineEdit* m_sex = nullptr;
    common::DateField* m_hospitalization = nullptr;
    common::CodeCombo* m_ward = nullptr;
    common::DateField* m_discharge = nullptr;
};

} // namespace kovra::input_ope
