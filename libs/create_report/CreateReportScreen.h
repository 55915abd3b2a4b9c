#pragma once

#include "base/ProgramFolder.h"
#include "libs/common/Screen.h"
#include "libs/create_report/ReportLayout.h"
#include "libs/create_report/ReportTarget.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace kovra::common {
class DateField;
} // namespace kovra::common

namespace kovra::create_report {

// "報告データ出力": target, file name, period and layout of a report file. "出力" checks every
// record of the period first and writes the file only when none has an error; otherwise it lists
// the faulty records, whose errors can be read ("エラー内容") and corrected ("訂正"), and offers
// "強制出力". Refuses to work while another user has a surgery record screen open when it opens.
class CreateReportScreen : public common::Screen {
    Q_OBJECT

public:
    // The report files are offered in the program folder's "txt".
    CreateReportScreen(const common::ScreenParams& params, const db::ProgramFolder& folder);
    explicit CreateReportScreen(const common::ScreenParams& params);

    // A target was chosen: proposes the file name from its facility ID.
    void sub_change_sihyo();
    // "出力": facility ID, conditions, the checks of the period, then the file.
    bool check_out_pre();
    // "強制出力": the file of the period as it is, after a warning.
    void compulsion_output();
    // "エラー内容": the errors of the selected record, checked again now.
    void show_error();
    // "訂正": the selected record in the surgery record screen.
    void sub_upd();

private:
    // What became of a report file: written, not written (the caller says so), or declined at the
    // question, which ends quietly.
    enum class FileResult { Written, NotWritten, Declined };

    QWidget* buildConditionArea();
    QWidget* buildButtonBar();
    std::optional<ReportTarget> chosenTarget() const;
    ReportLayout chosenLayout() const;
    // The record number of the selected list row.
    std::optional<int> selectedRecord() const;
    void showHeadings(ReportLayout layout);
    // A check holds only for the target, period and layout it ran with: a change of any of them
    // empties the list and takes "強制出力" away, so that a forced output never writes records that
    // were not checked.
    void clearCheck();
    // The report check job of the period; the records with errors fill the list.
    bool sub_search(ReportTarget target, const QDate& from, const QDate& to);
    // The save dialog; empty when cancelled.
    QString sub_dir() const;
    FileResult sub_csv();

    db::ProgramFolder m_folder;
    QComboBox* m_target = nullptr;
    QLineEdit* m_fileName = nullptr;
    QLabel* m_extension = nullptr;
    common::DateField* m_from = nullptr;
    common::DateField* m_to = nullptr;
    QRadioButton* m_withRobot = nullptr;
    QPushButton* m_forced = nullptr;
    QTableWidget* m_errorList = nullptr;
    QList<QWidget*> m_refusable;
};

// Opens the screen with the parameters the menu hands over.
CreateReportScreen* main(const common::ScreenParams& params);

} // namespace kovra::create_report
