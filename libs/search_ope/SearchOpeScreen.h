#pragma once

#include "base/ProgramFolder.h"
#include "libs/common/ConditionPicker.h"
#include "libs/common/Screen.h"
#include "libs/search_ope/ListOutput.h"
#include "libs/search_ope/ResultRow.h"
#include "libs/search_ope/SearchConditions.h"
#include "libs/search_ope/SearchLists.h"

#include <QVariantList>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace kovra::common {
class DateField;
}

namespace kovra::search_ope {

class ResultModel;
struct PagingView;

// "手術情報検索": finds surgery records, shows them one page at a time and opens, or changes the
// ward of, the ticked ones. It opens with an empty list; nothing is searched until asked.
class SearchOpeScreen : public common::Screen {
    Q_OBJECT

public:
    // The folder holds the templates (files/) and the folder offered for the workbooks (excel/).
    SearchOpeScreen(const common::ScreenParams& params, const db::ProgramFolder& folder);
    explicit SearchOpeScreen(const common::ScreenParams& params);

    // "検索", the next and previous buttons, and the search itself on the current page. A date that
    // can't be read is named in a message and nothing is searched.
    void sub_search_new();
    void sub_search_next();
    void sub_search_before();
    void sub_search();
    void sub_select_all();
    void sub_select_clear();
    // Paging stays disabled from the first difference to the last-searched conditions until a search.
    void chk_search_ope();
    // "訂正": the one ticked record in the surgery record screen, unless somebody has it open.
    void sub_UPD();
    // The condition pickers of surgeon, ward and procedure, and the bulk ward change.
    void sub_doc_upd_open();
    void sub_dev_upd_open();
    void sub_ope_upd_open();
    void sub_ward_upd_open();
    // The list outputs: every match of the conditions in the fields, searched or not.
    void sub_output_ichiran();
    void sub_output_kanjya();
    void sub_output_kanbetsu();
    void sub_output_byotobetsu();

    ResultModel* model() const { return m_model; }
    int page() const { return m_page; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildConditionRows();
    QWidget* buildCommandRow();
    QWidget* buildList();
    QWidget* buildButtonBar();
    // The conditions of the fields, dates read as the surgery record screen reads them; nothing when
    // a date can't be read.
    std::optional<SearchConditions> readConditions() const;
    // The fields as they stand, in screen order: what paging compares with the last search.
    QVariantList fieldContents() const;
    // Shows page 0, the page shown (again), or the one before or after it.
    void searchPage(int page);
    void set_list_data(const SearchConditions& conditions);
    void showPaging(const PagingView& view);
    void openPicker(QLabel* label, const QString& title, const QStringList& entries,
                    common::ConditionPicker::Placement placement);
    void changeWard(QDialog* dialog, const QList<qint64>& opeNos, const QString& wardName);
    // The course every list output takes: question, file, progress, the writer, the closing message.
    void outputList(ListOutputKind kind);

    db::ProgramFolder m_folder;
    SearchLists m_lists;
    QVariantList m_lastSearchedFields;
    int m_page = 0;
    // Where each page after the first starts: the place of the last row of the page before it, kept
    // while paging so that every page is read from its place rather than counted off from the start.
    QList<ListPlace> m_pageStarts;

    QLineEdit* m_prefCd = nullptr;
    QLineEdit* m_prefName = nullptr;
    QLineEdit* m_prefKana = nullptr;
    common::DateField* m_dateFrom = nullptr;
    common::DateField* m_dateTo = nullptr;
    QLineEdit* m_opeId = nullptr;
    QLabel* m_doctors = nullptr;
    QLabel* m_wards = nullptr;
    QLabel* m_procedures = nullptr;
    QCheckBox* m_dischargeEmpty = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QLabel* m_pageLabel = nullptr;
    QTableView* m_view = nullptr;
    ResultModel* m_model = nullptr;
};

// Opens the screen with the parameters the menu hands over.
SearchOpeScreen* main(const common::ScreenParams& params);

} // namespace kovra::search_ope
