#pragma once

#include "base/ProgramFolder.h"
#include "libs/common/Screen.h"
#include "libs/input_ope/CodeLists.h"
#include "libs/input_ope/FreeItemDefinitions.h"
#include "libs/input_ope/Mode.h"
#include "libs/input_ope/OpeForm.h"
#include "libs/input_ope/RecordContext.h"

#include <functional>

class QPushButton;

namespace kovra::input_ope {

class InfectionSection;
class OperationSection;
class PatientSection;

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
    void buildButtonBar();
    void sub_initial_value();
    void showForm(const OpeForm& form);
    void clearForm();
    // Looks up the patient of the typed ID; `announce` shows a missing patient and a duplicate record.
    void showPatient(bool announce);
    // The stoma question follows the chosen procedure.
    void sub_colostomy();
    void showDuplicateMessage();
    // Runs the save or delete; false, after saying so, when other workstations kept the database.
    bool changeUnlessBusy(const QString& action, const QString& button, const std::function<void()>& change);
    void finishAfterChange(const QString& done);

    db::ProgramFolder m_folder;
    Mode m_mode;
    RecordContext m_record;
    CodeLists m_lists;
    FreeItemDefinitions m_definitions;
    QString m_lastOpeDate;

    PatientSection* m_patient = nullptr;
    OperationSection* m_operation = nullptr;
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
