#pragma once

#include "libs/input_ope/CodeLists.h"
#include "libs/input_ope/FreeItemDefinitions.h"
#include "libs/input_ope/FreeItemFields.h"
#include "libs/input_ope/OpeForm.h"

#include <QWidget>
#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kovra::common {
class CodeCombo;
class DateField;
class LimitedTextEdit;
class Screen;
} // namespace kovra::common

namespace kovra::input_ope {

// The infection section ("感染情報") of the surgery record screen. The infection date switches it:
// without a date every other field is empty and disabled.
class InfectionSection : public QWidget {
    Q_OBJECT

public:
    InfectionSection(common::Screen& screen, const CodeLists& lists, const FreeItemDefinitions& definitions);
    ~InfectionSection() override;

    // Reads and shows the section's part of the form.
    void read(OpeForm& form) const;
    void show(const OpeForm& form);

    // The infection date was chosen or its field left: enables or empties and disables the section.
    void kan_date_modified();
    // Empties every field but the infection date.
    void sub_Crea_kansen();
    // Disables everything but the infection date (a new record's starting state).
    void disableAllButDate();

    common::DateField* dateField() const { return m_date; }

private:
    // The state of the section follows the date field's text: open while it holds any.
    void followTypedDate();
    void select_bui();
    void select_kentai();
    void setFieldsEnabled(bool enabled);
    void enablePathogensBySpecimen();

    const CodeLists& m_lists;
    common::DateField* m_date = nullptr;
    QLabel* m_siteLabel = nullptr;
    common::CodeCombo* m_site = nullptr;
    QLineEdit* m_siteClass = nullptr;
    QPlainTextEdit* m_siteName = nullptr;
    common::CodeCombo* m_specimen = nullptr;
    QLineEdit* m_specimenName = nullptr;
    QPlainTextEdit* m_specimenDefinition = nullptr;
    std::array<common::CodeCombo*, 4> m_pathogens{};
    common::CodeCombo* m_subcutaneous = nullptr;
    common::CodeCombo* m_anastomotic = nullptr;
    common::CodeCombo* m_residual = nullptr;
    common::LimitedTextEdit* m_cause = nullptr;
    std::unique_ptr<FreeItemFields> m_free;
};

} // namespace kovra::input_ope
