#pragma once

#include "base/ProgramFolder.h"
#include "libs/common/ConditionChoices.h"
#include "libs/common/Screen.h"
#include "libs/output_analyze/StatisticsConditions.h"

class QLabel;
class QPushButton;

namespace kovra::common {
class CodeCombo;
class DateField;
} // namespace kovra::common

namespace kovra::output_analyze {

// "統計解析": the period, benchmark, counting mode and narrowing conditions of a statistics run, and
// "出力", which counts the run and writes its workbook. Refuses to work while another user has a
// surgery record screen open when it opens.
class OutputAnalyzeScreen : public common::Screen {
    Q_OBJECT

public:
    // The templates and the folder the workbooks are offered in belong to the program folder.
    OutputAnalyzeScreen(const common::ScreenParams& params, const db::ProgramFolder& folder);
    explicit OutputAnalyzeScreen(const common::ScreenParams& params);

    // "出力": period check, question, file choice, then the statistics job.
    void sub_excel();
    // The condition pickers of surgeon, ward and procedure.
    void sub_doc_upd_open();
    void sub_dev_upd_open();
    void sub_ope_upd_open();

private:
    // A narrowing condition: the whole choice, entries joined by ",", and the label that shows it.
    struct Narrowing {
        QString choice;
        QLabel* label = nullptr;
    };

    QWidget* buildCountingArea();
    QWidget* buildNarrowingArea();
    QWidget* buildButtonBar();
    void openPicker(Narrowing& narrowing, const QString& title, const QStringList& entries);
    void showChoice(Narrowing& narrowing, const QString& chosen);
    // The run as the fields give it; the job reads the period's dates.
    StatisticsConditions conditions() const;

    db::ProgramFolder m_folder;
    common::ConditionChoices m_lists;
    common::DateField* m_from = nullptr;
    common::DateField* m_to = nullptr;
    common::CodeCombo* m_benchmark = nullptr;
    common::CodeCombo* m_mode = nullptr;
    Narrowing m_surgeons;
    Narrowing m_wards;
    Narrowing m_procedures;
    QList<QWidget*> m_refusable;
};

// Opens the screen with the parameters the menu hands over.
OutputAnalyzeScreen* main(const common::ScreenParams& params);

} // namespace kovra::output_analyze
