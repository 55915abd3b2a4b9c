#pragma once

#include "libs/input_ope/CodeLists.h"
#include "libs/input_ope/FreeItemDefinitions.h"
#include "libs/input_ope/FreeItemFields.h"
#include "libs/input_ope/OpeForm.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kovra::common {
class CodeCombo;
class DateField;
class Screen;
} // namespace kovra::common

namespace kovra::input_ope {

// The operation section ("手術情報") of the surgery record screen. Choosing a procedure, a wound
// class or an ASA class shows its name and description beside it.
class OperationSection : public QWidget {
    Q_OBJECT

public:
    OperationSection(common::Screen& screen, const CodeLists& lists, const FreeItemDefinitions& definitions);
    ~OperationSection() override;

    // Reads and shows the section's part of the form.
    void read(OpeForm& form) const;
    void show(const OpeForm& form);

    // The operation date's field text.
    QString operationDate() const;
    QString procedureCode() const;

    // Shows the chosen procedure's name and description.
    void showChosenProcedure();
    void select_sou();
    void select_asa();
    // Opens the stoma question, or empties and closes it.
    void askStoma(bool asked);
    // The robot assistance caption is marked required from its start day on.
    void applyRobotRule();

signals:
    // The operation date was chosen or its field left.
    void operationDateModified();
    // A procedure was chosen from the list.
    void procedureChosen();

private:
    const CodeLists& m_lists;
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
    std::unique_ptr<FreeItemFields> m_free;
};

} // namespace kovra::input_ope
