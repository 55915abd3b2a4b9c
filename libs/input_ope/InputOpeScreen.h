#pragma once

#include "base/ProgramFolder.h"
#include "libs/common/Screen.h"
#include "libs/input_ope/CodeLists.h"
#include "libs/input_ope/FreeItemDefinitions.h"
#include "libs/input_ope/FreeItemFields.h"
#include "libs/input_ope/Mode.h"
#include "libs/input_ope/OpeForm.h"
#include "libs/input_ope/RecordContext.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kovra::common {
class CodeCombo;
class DateField;
} // namespace kovra::common

namespace kovra::input_ope {

class InfectionSection;

// The surgery record screen: a new record from the menu, or a stored record as a modal child of
// the screen that opened it ("訂正").
class InputOpeScreen : public common::Screen {
    Q_OBJECT

public:
    explicit InputOpeScreen(const common::ScreenParams& params);
    // With the program folder whose files/ and excel/ the screen uses (tests use their own).
    InputOpeScreen(const common::ScreenParams& params, const db::ProgramFolder& folder);
    ~InputOpeScreen() override;

    Mode mode() const { return m_mode; }

    // Button and event handlers.
    void sub_search();
    void ope_date_modified();
    void select_ope();
    void select_sou();
    void select_asa();
    void sub_teigi_open();
    void sub_Add_pref();
    void sub_UPD();
    void sub_DEL();
    void sub_Cancel();
    void sub_open_excel();

    // The form as it stands.
    OpeForm readForm() const;

protected:
    void returnConfirmed() override;
    void afterClose() override;

private:
    void buildPatientPart();
    QWidget* buildOperationPart();
    void buildButtonBar();
    void sub_initial_value();
    void showForm(const OpeForm& form);
    void clearForm();
    // Looks up the patient of the typed ID; `announce` shows a missing patient and a duplicate record.
    void showPatient(bool announce);
    // Empties the shown details: they no longer belong to the typed ID.
    void forgetPatient();
    void sub_colostomy();
    void applyRobotRule();
    void showDuplicateMessage();
    // Runs the save or delete; false, after saying so, when other workstations kept the database.
    bool changeUnlessBusy(const QString& action, const QString& button, const std::function<void()>& change);
    void finishAfterChange(const QString& done);
    // The save dialog in excel/ of the program folder, offering the record's default name; empty when
    // cancelled.
    QString chooseWorksheetTarget(const OpeForm& form) const;

    db::ProgramFolder m_folder;
    Mode m_mode;
    RecordContext m_record;
    CodeLists m_lists;
    FreeItemDefinitions m_definitions;
    QString m_lastOpeDate;
    // Whether the shown patient details are those of the ID in the field.
    bool m_patientMatchesId = true;

    // Patient part.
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

    // Operation part.
    common::DateField* m_opeDate = nullptr;
    QLineEdit* m_opeTime = nullptr;
    common::CodeCombo* m_doctor = nullptr;
    common::CodeCombo* m_procedure = nullptr;
    QLineEdit* m_procedureName = nullptr;
    QPlainTextEdit* m_procedureDefinition = nullptr;
    common::CodeCombo* m_wound = nullptr;
    QPlainTextEdit* m_woundDefinition = nullptr;
    common::CodeCombo* m_asa = nullptr;
    QLineEdit* m_asaName = nullptr;
    common::CodeCombo* m_emergency = nullptr;
    common::CodeCombo* m_endoscope = nullptr;
    QLabel* m_robotLabel = nullptr;
    common::CodeCombo* m_robot = nullptr;
    common::CodeCombo* m_implant = nullptr;
    common::CodeCombo* m_stoma = nullptr;
    std::unique_ptr<FreeItemFields> m_opeFree;

    InfectionSection* m_infection = nullptr;

    QPushButton* m_addPatient = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_output = nullptr;
};

// Opens the surgery record screen with the screen parameters; an owner makes it its modal child.
void main(const common::ScreenParams& params);

} // namespace kovra::input_ope
