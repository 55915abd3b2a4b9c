/*
 * Shows the search for surgery records: condition fields, a paged result list with ticks, and
 * buttons that correct a record, change wards or write workbooks. A search goes from
 * readConditions through searchPage to set_list_data, which counts the matches, reads one page
 * into the model and sets the paging row. A page is found by the place of the row before it, kept
 * in m_pageStarts, so stepping fits only the conditions last searched; chk_search_ope disables the
 * paging buttons once a field differs from them. The outputs read the fields afresh and ignore
 * pages and ticks.
 */
#include "libs/search_ope/SearchOpeScreen.h"

#include "db/Connection.h"
#include "libs/common/Clock.h"
#include "libs/common/DateField.h"
#include "libs/common/OutputFileChoice.h"
#include "libs/common/ProgressWindow.h"
#include "libs/common/ScreenButton.h"
#include "libs/common/ScreenCatalog.h"
#include "libs/common/ShowDocument.h"
#include "libs/common/WorkbookOutputError.h"
#include "libs/input_ope/StoredRecordOpening.h"
#include "libs/search_ope/ListOutputJob.h"
#include "libs/search_ope/Paging.h"
#include "libs/search_ope/ResultModel.h"
#include "libs/search_ope/WardChange.h"
#include "libs/search_ope/WardChangeDialog.h"
#include "spreadsheet/Error.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>

namespace kovra::search_ope {

namespace {

constexpr int kLabelWidth = 580;

QLineEdit* makeField(const QString& objectName, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    return field;
}

// The fixed width with word wrap makes a long choice grow downwards instead of widening the row,
// and the minimum height keeps room for one line while nothing is chosen.
QLabel* makeConditionLabel(const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setWordWrap(true);
    label->setFixedWidth(kLabelWidth);
    label->setMinimumHeight(label->fontMetrics().height() + 4);
    return label;
}

} // namespace

SearchOpeScreen::SearchOpeScreen(const common::ScreenParams& params)
    : SearchOpeScreen(params, db::ProgramFolder::ofApplication())
{}

// Reading the lists throws when the page size setting is unusable, and construction ends there.
// The condition and command rows must be built before the fields are recorded and the paging row
// is filled, because those steps use their widgets.
SearchOpeScreen::SearchOpeScreen(const common::ScreenParams& params, const db::ProgramFolder& folder)
    : Screen(params, common::catalogEntry(common::ScreenId::SearchOpe).frame)
    , m_folder(folder)
    , m_lists(readSearchLists(data()))
{
    // The list is 450 pixels high; everything else shares what is left of 697.
    body()->setContentsMargins(8, 2, 8, 2);
    body()->setSpacing(0);
    body()->addWidget(buildConditionRows());
    body()->addWidget(buildCommandRow());
    body()->addWidget(buildList(), 1);
    body()->addWidget(buildButtonBar());

    // The list starts empty: the header alone and nothing found.
    m_lastSearchedFields = fieldContents();
    showPaging(pagingView(0, 0, m_lists.pageSize));
}

// Each change of a condition has to reach chk_search_ope: typed fields through the event filter,
// dates also through their own signals, the check box through its click and the picker labels
// through openPicker. A new condition needs such a path too, and a place in readConditions and
// fieldContents.
QWidget* SearchOpeScreen::buildConditionRows()
{
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(1);

    m_prefCd = makeField(QStringLiteral("prefCd"), area);
    m_prefName = makeField(QStringLiteral("prefName"), area);
    m_prefKana = makeField(QStringLiteral("prefKana"), area);
    auto* first = new QHBoxLayout;
    first->addWidget(m_prefCd);
    first->addWidget(new QLabel(QStringLiteral("患者氏名"), area));
    first->addWidget(m_prefName);
    first->addWidget(new QLabel(QStringLiteral("患者名カナ"), area));
    first->addWidget(m_prefKana);
    grid->addWidget(new QLabel(QStringLiteral("患者ID"), area), 0, 0);
    grid->addLayout(first, 0, 1);

    m_dateFrom = new common::DateField(area);
    m_dateFrom->setObjectName(QStringLiteral("opeDateFrom"));
    m_dateTo = new common::DateField(area);
    m_dateTo->setObjectName(QStringLiteral("opeDateTo"));
    m_opeId = makeField(QStringLiteral("opeId"), area);
    // As wide as their entries: the row's spare room goes to its end, not between the dates and "～".
    for (common::DateField* field : {m_dateFrom, m_dateTo})
        field->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* second = new QHBoxLayout;
    second->addWidget(m_dateFrom);
    second->addWidget(new QLabel(QStringLiteral("～"), area));
    second->addWidget(m_dateTo);
    second->addWidget(new QLabel(QStringLiteral("管理ID"), area));
    second->addWidget(m_opeId);
    second->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("手術日"), area), 1, 0);
    grid->addLayout(second, 1, 1);

    // Adds a row with a button and a label, and stores the label in the member passed by
    // reference. The click handler copies the method pointer, since the parameters of this call
    // are gone by the time of a click.
    const auto pickerRow = [&](int row, const QString& caption, const QString& name, QLabel*& label,
                               void (SearchOpeScreen::*open)()) {
        auto* choose = common::makeButton(QStringLiteral("選択"), name + QStringLiteral("Choose"), area);
        label = makeConditionLabel(name, area);
        auto* line = new QHBoxLayout;
        line->addWidget(choose);
        line->addWidget(label);
        line->addStretch();
        grid->addWidget(new QLabel(caption, area), row, 0);
        grid->addLayout(line, row, 1);
        on(choose, &QPushButton::clicked, [this, open] { (this->*open)(); });
    };
    pickerRow(2, QStringLiteral("執刀医"), QStringLiteral("doctors"), m_doctors,
              &SearchOpeScreen::sub_doc_upd_open);
    pickerRow(3, QStringLiteral("病棟"), QStringLiteral("wards"), m_wards,
              &SearchOpeScreen::sub_dev_upd_open);
    pickerRow(4, QStringLiteral("手術手技"), QStringLiteral("procedures"), m_procedures,
              &SearchOpeScreen::sub_ope_upd_open);

    m_dischargeEmpty = new QCheckBox(QStringLiteral("退院日が空白のみ"), area);
    m_dischargeEmpty->setObjectName(QStringLiteral("dischargeEmpty"));
    // Ticked from the start, like the default of dischargeEmptyOnly, so a first search leaves out
    // discharged patients unless the user clears it.
    m_dischargeEmpty->setChecked(true);
    grid->addWidget(m_dischargeEmpty, 5, 0, 1, 2);
    on(m_dischargeEmpty, &QCheckBox::clicked, [this] { chk_search_ope(); });

    for (QWidget* field : {static_cast<QWidget*>(m_prefCd), static_cast<QWidget*>(m_prefName),
                           static_cast<QWidget*>(m_prefKana), static_cast<QWidget*>(m_opeId)})
        field->installEventFilter(this);
    for (common::DateField* date : {m_dateFrom, m_dateTo}) {
        // Key, focus and mouse events go to the inner widgets of a date field, so the filter has
        // to sit on its line edit and calendar button rather than on the field.
        date->lineEdit()->installEventFilter(this);
        date->calendarButton()->installEventFilter(this);
        on(date, &common::DateField::dateChosen, [this] { chk_search_ope(); });
        on(date, &common::DateField::focusLeft, [this] { chk_search_ope(); });
    }
    return area;
}

QWidget* SearchOpeScreen::buildCommandRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    auto* search = common::makeButton(QStringLiteral("検索"), QStringLiteral("search"), row);
    auto* all = common::makeButton(QStringLiteral("全選択"), QStringLiteral("selectAll"), row);
    auto* none = common::makeButton(QStringLiteral("全解除"), QStringLiteral("selectClear"), row);
    m_previous = common::makeButton(QString(), QStringLiteral("previous"), row);
    m_next = common::makeButton(QString(), QStringLiteral("next"), row);
    m_pageLabel = new QLabel(row);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    for (QWidget* widget : {static_cast<QWidget*>(search), static_cast<QWidget*>(all),
                            static_cast<QWidget*>(none), static_cast<QWidget*>(m_previous),
                            static_cast<QWidget*>(m_next), static_cast<QWidget*>(m_pageLabel)})
        layout->addWidget(widget);
    layout->addStretch();

    on(search, &QPushButton::clicked, [this] { sub_search_new(); });
    on(all, &QPushButton::clicked, [this] { sub_select_all(); });
    on(none, &QPushButton::clicked, [this] { sub_select_clear(); });
    on(m_previous, &QPushButton::clicked, [this] { sub_search_before(); });
    on(m_next, &QPushButton::clicked, [this] { sub_search_next(); });
    return row;
}

QWidget* SearchOpeScreen::buildList()
{
    m_model = new ResultModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("resultList"));
    m_view->setModel(m_model);
    m_view->setFixedSize(780, 450);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    // This stops text editors only; the item delegate still passes a click on a check box to the
    // model's setData.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: silver; }"));
    // Widths are counted in digits of the view's font plus 8 pixels: with digits 7 pixels wide,
    // the 15 characters of the patient ID column give 113.
    const int character = m_view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int column = 0; column < ResultModel::ColumnCount; ++column)
        m_view->setColumnWidth(column, character * ResultModel::widthInCharacters(column) + 8);
    return m_view;
}

QWidget* SearchOpeScreen::buildButtonBar()
{
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 2, 0, 0);
    auto* change = common::makeButton(QStringLiteral("訂正"), QStringLiteral("change"), bar);
    auto* wardChange = common::makeButton(QStringLiteral("病棟一括変更"), QStringLiteral("wardChange"), bar);
    layout->addWidget(change);
    layout->addWidget(wardChange);
    const struct {
        const char* caption;
        const char* name;
        void (SearchOpeScreen::*output)();
    } outputs[] = {{"一覧出力", "outputList", &SearchOpeScreen::sub_output_ichiran},
                   {"患者ﾃﾞｰﾀ出力", "outputPatientData", &SearchOpeScreen::sub_output_kanjya},
                   {"ﾜｰｸｼｰﾄ(患者別)", "outputPatientWorksheet", &SearchOpeScreen::sub_output_kanbetsu},
                   {"ﾜｰｸｼｰﾄ(病棟別)", "outputWardWorksheet", &SearchOpeScreen::sub_output_byotobetsu}};
    for (const auto& output : outputs) {
        auto* button =
            common::makeButton(QString::fromUtf8(output.caption), QString::fromLatin1(output.name), bar);
        layout->addWidget(button);
        on(button, &QPushButton::clicked, [this, run = output.output] { (this->*run)(); });
    }
    layout->addStretch();
    auto* back = common::makeButton(QStringLiteral("前画面へ戻る"), QStringLiteral("back"), bar);
    layout->addWidget(back);

    on(change, &QPushButton::clicked, [this] { sub_UPD(); });
    on(wardChange, &QPushButton::clicked, [this] { sub_ward_upd_open(); });
    on(back, &QPushButton::clicked, [this] { returnStep(); });
    return bar;
}

// Gives nothing when either date can't be read, so a caller must stop before it searches or
// writes. An empty date is no error: it becomes a null date, which leaves that end of the range
// open.
std::optional<SearchConditions> SearchOpeScreen::readConditions() const
{
    const std::optional<QDate> from = readConditionDate(m_dateFrom->text());
    const std::optional<QDate> to = readConditionDate(m_dateTo->text());
    if (!from || !to)
        return std::nullopt;
    // The values go to the members of SearchConditions by position, and many of them are texts, so
    // a swapped pair would still compile and search the wrong columns.
    return SearchConditions{m_prefCd->text(),
                            m_prefName->text(),
                            m_prefKana->text(),
                            *from,
                            *to,
                            m_opeId->text(),
                            m_doctors->text(),
                            m_wards->text(),
                            m_procedures->text(),
                            m_dischargeEmpty->isChecked()};
}

// Takes the dates as typed rather than as parsed, so a half-typed date counts as a change too. The
// results are compared only with each other, so the order matters only in being fixed.
QVariantList SearchOpeScreen::fieldContents() const
{
    return {m_prefCd->text(),     m_prefName->text(),
            m_prefKana->text(),   m_dateFrom->text(),
            m_dateTo->text(),     m_opeId->text(),
            m_doctors->text(),    m_wards->text(),
            m_procedures->text(), m_dischargeEmpty->isChecked()};
}

void SearchOpeScreen::sub_search_new()
{
    searchPage(0);
}

void SearchOpeScreen::sub_search_next()
{
    searchPage(m_page + 1);
}

// The previous button is enabled from page 1 on, so the page asked for here is 0 or more.
void SearchOpeScreen::sub_search_before()
{
    searchPage(m_page - 1);
}

void SearchOpeScreen::sub_search()
{
    searchPage(m_page);
}

// Moves to a page and keeps one place in m_pageStarts for each page before it: on page 3 there are
// three, and the last tells where the page begins. Forward steps go one page at a time, because
// only the last row on display is known. An unreadable date returns before any of this changes, so
// the list and its paging stay as they were.
void SearchOpeScreen::searchPage(int page)
{
    const std::optional<SearchConditions> conditions = readConditions();
    if (!conditions) {
        common::prompter().error(QStringLiteral("入力エラー"),
                                 QStringLiteral("手術日を正しく入力してください。"));
        return;
    }
    if (page == 0) {
        m_pageStarts.clear();
    } else if (page > m_page) {
        if (m_model->rows().isEmpty())
            return;
        m_pageStarts.append(m_model->rows().constLast().place);
    } else {
        // Covers going back and reading the same page again: from page 2 to page 1 the two places
        // shrink to one, while a repeat of page 2 keeps both.
        m_pageStarts.resize(page);
    }
    m_page = page;
    m_lastSearchedFields = fieldContents();
    set_list_data(*conditions);
}

// The count covers the matches of all pages, while the read takes only the rows that follow the
// given place; page 0 has no such place. setRows also clears the ticks, so none carries over to
// another page.
void SearchOpeScreen::set_list_data(const SearchConditions& conditions)
{
    const qint64 total = countMatches(data(), conditions);
    const std::optional<ListPlace> after =
        m_pageStarts.isEmpty() ? std::nullopt : std::optional<ListPlace>(m_pageStarts.constLast());
    m_model->setRows(readPage(data(), conditions, after, m_lists.pageSize, common::today()));
    // A fresh list starts at its first column and row, as if built anew.
    m_view->scrollToTop();
    m_view->horizontalScrollBar()->setValue(0);
    showPaging(pagingView(total, m_page, m_lists.pageSize));
}

void SearchOpeScreen::showPaging(const PagingView& view)
{
    m_pageLabel->setText(view.label);
    m_previous->setText(view.previousCaption);
    m_next->setText(view.nextCaption);
    m_previous->setEnabled(view.previousEnabled);
    m_next->setEnabled(view.nextEnabled);
}

void SearchOpeScreen::sub_select_all()
{
    m_model->setAllTicks(true);
}

void SearchOpeScreen::sub_select_clear()
{
    m_model->setAllTicks(false);
}

// Only turns the buttons off: putting a field back to its old text doesn't turn them on again, a
// search does that through showPaging. Stepping with changed conditions would apply the saved page
// starts to a different set of matches.
void SearchOpeScreen::chk_search_ope()
{
    if (fieldContents() != m_lastSearchedFields) {
        m_previous->setEnabled(false);
        m_next->setEnabled(false);
    }
}

// Key release is watched because the field has taken the typed character by then; at key press the
// filter would still see the old text. Each event goes on to the base class, so watching doesn't
// swallow it.
bool SearchOpeScreen::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::FocusOut:
    case QEvent::MouseButtonRelease:
        guard([this] { chk_search_ope(); });
        break;
    default:
        break;
    }
    return Screen::eventFilter(watched, event);
}

void SearchOpeScreen::sub_UPD()
{
    const QList<ResultRow> ticked = m_model->tickedRows();
    if (ticked.size() != 1) {
        common::prompter().error(QStringLiteral("入力エラー"),
                                 QStringLiteral("対象情報を１件選択してください。"));
        return;
    }
    input_ope::openStoredRecord(*this, data(), ticked.front().opeNo, ticked.front().opeId);
}

// Opens a picker that starts from the label's present text. The label holds the condition itself,
// as readConditions reads its text. Setting that text raises none of the watched events, so the
// check of the paging buttons is called here.
void SearchOpeScreen::openPicker(QLabel* label, const QString& title, const QStringList& entries,
                                 common::ConditionPicker::Placement placement)
{
    auto* picker = new common::ConditionPicker(this, title, entries, label->text(), placement);
    connect(picker, &common::ConditionPicker::decided, this, [this, label](const QString& chosen) {
        guard([&] {
            label->setText(chosen);
            chk_search_ope();
        });
    });
    picker->show();
}

void SearchOpeScreen::sub_doc_upd_open()
{
    openPicker(m_doctors, QStringLiteral("検索条件：執刀医"), m_lists.surgeons,
               common::ConditionPicker::Placement::StaysOnTop);
}

void SearchOpeScreen::sub_dev_upd_open()
{
    openPicker(m_wards, QStringLiteral("検索条件：病棟"), m_lists.wardNames(),
               common::ConditionPicker::Placement::Normal);
}

void SearchOpeScreen::sub_ope_upd_open()
{
    openPicker(m_procedures, QStringLiteral("検索条件：手術手技"), m_lists.procedures,
               common::ConditionPicker::Placement::Normal);
}

// The record numbers are copied when the dialog opens, so ticks changed or pages turned while it
// is open don't alter which records are updated.
void SearchOpeScreen::sub_ward_upd_open()
{
    QList<qint64> opeNos;
    for (const ResultRow& row : m_model->tickedRows())
        opeNos << row.opeNo;
    if (opeNos.isEmpty()) {
        common::prompter().error(QStringLiteral("入力エラー"),
                                 QStringLiteral("対象情報を選択してください。"));
        return;
    }
    auto* dialog = new WardChangeDialog(this, m_lists.wardNames());
    connect(dialog, &WardChangeDialog::confirmed, this, [this, dialog, opeNos](const QString& wardName) {
        guard([&] { changeWard(dialog, opeNos, wardName); });
    });
    dialog->show();
}

// The order matters: if the update throws, the dialog isn't accepted and the list isn't read
// again. After a success the current page is read anew, which also drops the ticks.
void SearchOpeScreen::changeWard(QDialog* dialog, const QList<qint64>& opeNos, const QString& wardName)
{
    sub_UPD_WARD(data(), opeNos, m_lists.wardCode(wardName));
    dialog->accept();
    sub_search();
}

void SearchOpeScreen::sub_output_ichiran()
{
    outputList(ListOutputKind::List);
}

void SearchOpeScreen::sub_output_kanjya()
{
    outputList(ListOutputKind::PatientData);
}

void SearchOpeScreen::sub_output_kanbetsu()
{
    outputList(ListOutputKind::PatientWorksheet);
}

void SearchOpeScreen::sub_output_byotobetsu()
{
    outputList(ListOutputKind::WardWorksheet);
}

// Writes a workbook from every match of the fields as they stand now, which may differ from the
// list on display. The check for matches, the confirmation and the choice of a file come first,
// and each of them can end the output before the job starts.
void SearchOpeScreen::outputList(ListOutputKind kind)
{
    const std::optional<SearchConditions> conditions = readConditions();
    if (!conditions) {
        common::prompter().error(QStringLiteral("入力エラー"),
                                 QStringLiteral("手術日を正しく入力してください。"));
        return;
    }
    // Nothing to write is said before anything is asked; the job checks again as it writes.
    const QString nothing = emptyOutputNotice(kind, data(), *conditions);
    if (!nothing.isEmpty()) {
        common::prompter().information(QStringLiteral("情報"), nothing);
        return;
    }
    if (!common::prompter().ask(QStringLiteral("確認"), QStringLiteral("出力します。よろしいですか?"),
                                common::Answers::YesNo))
        return;
    // The time is taken once, so the date in the offered file name and the day the job works with
    // agree even when midnight passes during the file choice.
    const QDateTime now = common::now();
    const QString target = common::chooseOutputFile(m_folder, QStringLiteral("excel"),
                                                    defaultFileName(kind, now.date()), common::kWorkbookFile);
    if (target.isEmpty())
        return;

    const ListOutputTexts& texts = listOutputTexts(kind);
    // Every later message of the output is shown over the window; it closes when the output ends.
    common::ProgressWindow progress(this, texts.progressTitle,
                                    QStringLiteral("出力中　しばらくお待ちください。"));
    ListOutputJob job(m_folder, {kind, *conditions, target});
    common::JobContext context{data(), params().userId, now, progress.progress()};
    common::JobOutcome outcome;
    // Only workbook failures are answered here; any other exception leaves the method, and the
    // progress window goes out of scope with it.
    try {
        outcome = job.run(context);
    } catch (const spreadsheet::Error&) {
        common::showWorkbookOutputError();
        return;
    }
    switch (outcome.status) {
    // Possible in spite of the check above, since the matches can change while the user confirms
    // and chooses a file.
    case common::JobOutcome::Status::Refused:
        common::prompter().information(outcome.refusalTitle, outcome.refusal);
        return;
    case common::JobOutcome::Status::Cancelled:
        common::prompter().information(QStringLiteral("情報"), QStringLiteral("出力を中止しました。"));
        return;
    case common::JobOutcome::Status::Done:
        break;
    }
    common::showFinishedOutput(m_folder, outcome.file);
    common::prompter().information(texts.completionTitle, texts.completionMessage);
}

SearchOpeScreen* main(const common::ScreenParams& params)
{
    return common::openScreen<SearchOpeScreen>(params);
}

} // namespace kovra::search_ope
