/*
 * Takes the chosen target, file name, period and layout through two jobs, first the check of the
 * records and then the writing of the file. check_out_pre tests the conditions, lets sub_search
 * fill the error list, and goes on to sub_csv only when that list stays empty. Otherwise the rows
 * remain for show_error and sub_upd, and compulsion_output can reach sub_csv without a new check.
 * The list and the forced button together stand for a finished check, and clearCheck resets both.
 * sub_csv is handed no values: it reads the fields again, which is why a changed condition has to
 * void the check.
 */
#include "libs/create_report/CreateReportScreen.h"

#include "libs/common/Clock.h"
#include "libs/common/DateField.h"
#include "libs/common/FieldWidth.h"
#include "libs/common/FormDate.h"
#include "libs/common/InUseRefusal.h"
#include "libs/common/OutputFileChoice.h"
#include "libs/common/ProgressWindow.h"
#include "libs/common/ScreenButton.h"
#include "libs/common/ScreenCatalog.h"
#include "libs/common/WindowPosition.h"
#include "libs/create_report/ErrorWindow.h"
#include "libs/create_report/ReportCheckJob.h"
#include "libs/create_report/ReportConditions.h"
#include "libs/create_report/ReportFile.h"
#include "libs/create_report/ReportFileJob.h"
#include "libs/input_ope/StoredRecordOpening.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace kovra::create_report {

namespace {

constexpr int kFileNameCharacters = 20;
constexpr int kListColumnWidth = 100;
const QString& kExtension = common::kTextFile.extension;
// Said by both callers of sub_csv when it returns NotWritten. sub_csv itself reports the
// particular cause where it has one, so this line can follow a more exact message.
const QString kNotWritten = QStringLiteral("出力できませんでした。");

} // namespace

CreateReportScreen::CreateReportScreen(const common::ScreenParams& params)
    : CreateReportScreen(params, db::ProgramFolder::ofApplication())
{}

CreateReportScreen::CreateReportScreen(const common::ScreenParams& params, const db::ProgramFolder& folder)
    : Screen(params, common::catalogEntry(common::ScreenId::CreateReport).frame)
    , m_folder(folder)
{
    // The condition area is built while m_errorList is still null, so nothing in it may run
    // clearCheck or showHeadings before the table below exists.
    body()->addWidget(buildConditionArea());

    m_errorList = new QTableWidget(this);
    m_errorList->setObjectName(QStringLiteral("errorList"));
    m_errorList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_errorList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // selectedRecord takes the first selected row as the chosen one, which relies on single
    // selection.
    m_errorList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_errorList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_errorList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_errorList->verticalHeader()->hide();
    // Columns are 100 px, wider where a heading or a value needs it (the ASA descriptions).
    m_errorList->horizontalHeader()->setDefaultSectionSize(kListColumnWidth);
    // ResizeToContents sizes the columns by their contents and not by the default size, so this
    // minimum is what keeps narrow columns at 100 px.
    m_errorList->horizontalHeader()->setMinimumSectionSize(kListColumnWidth);
    m_errorList->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_errorList->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    body()->addWidget(m_errorList, 1);
    body()->addWidget(buildButtonBar());
    // Matches the layout button that starts out checked; its toggled handler was connected after
    // that and has not run for it.
    showHeadings(ReportLayout::V301);

    // Comes last because both builders must have added their buttons to m_refusable. The return
    // button is left out of that list, so the user can still leave the screen.
    common::refuseWhileInUse(data(), params.userId,
                             common::catalogEntry(common::ScreenId::CreateReport).caption, m_refusable);
}

QWidget* CreateReportScreen::buildConditionArea()
{
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 4);

    m_target = new QComboBox(area);
    m_target->setObjectName(QStringLiteral("target"));
    // The enum value travels as item data, and chosenTarget reads it from there, so the order of
    // the entries can change without changing what is chosen.
    for (ReportTarget target : {ReportTarget::Orven, ReportTarget::Janis})
        m_target->addItem(targetName(target), static_cast<int>(target));
    // A combo box selects the first item added to it. Going back to -1 makes the user choose a
    // target, and chosenTarget gives nullopt until then.
    m_target->setCurrentIndex(-1);
    m_fileName = new QLineEdit(area);
    m_fileName->setObjectName(QStringLiteral("fileName"));
    common::fitWidthTo(m_fileName, QString(kFileNameCharacters, u'0'));
    m_extension = new QLabel(kExtension, area);
    m_extension->setObjectName(QStringLiteral("extension"));
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(m_target);
    targetRow->addSpacing(16);
    targetRow->addWidget(new QLabel(QStringLiteral("ファイル名"), area));
    targetRow->addWidget(m_fileName);
    targetRow->addWidget(m_extension);
    targetRow->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("報告先"), area), 0, 0);
    grid->addLayout(targetRow, 0, 1);

    m_from = new common::DateField(area);
    m_from->setObjectName(QStringLiteral("opeDateFrom"));
    m_to = new common::DateField(area);
    m_to->setObjectName(QStringLiteral("opeDateTo"));
    // A report covers the last whole calendar year unless the user says otherwise.
    const int lastYear = common::today().year() - 1;
    // Opened on any day of 2026, the fields start with 1 January and 31 December 2025. They are
    // filled before textChanged is connected below, so this does not call clearCheck.
    m_from->setText(common::formatFormDate(QDate(lastYear, 1, 1)));
    m_to->setText(common::formatFormDate(QDate(lastYear, 12, 31)));
    auto* period = new QHBoxLayout;
    period->addWidget(m_from);
    period->addWidget(new QLabel(QStringLiteral("～"), area));
    period->addWidget(m_to);
    period->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("手術日"), area), 1, 0);
    grid->addLayout(period, 1, 1);

    m_withRobot = new QRadioButton(QStringLiteral("ロボット支援情報あり（V301 2026/01/01～）"), area);
    m_withRobot->setObjectName(QStringLiteral("layoutV301"));
    m_withRobot->setChecked(true);
    // Needs no member: radio buttons with the same parent exclude each other, so the state of
    // m_withRobot alone tells which layout is chosen.
    auto* withoutRobot = new QRadioButton(QStringLiteral("ロボット支援情報なし（V300 ～2025/12/31）"), area);
    withoutRobot->setObjectName(QStringLiteral("layoutV300"));
    auto* layouts = new QHBoxLayout;
    layouts->addWidget(m_withRobot);
    layouts->addSpacing(16);
    layouts->addWidget(withoutRobot);
    layouts->addStretch(1);
    grid->addLayout(layouts, 2, 1);

    auto* output = common::makeButton(QStringLiteral("出力"), QStringLiteral("output"), area);
    m_forced = common::makeButton(QStringLiteral("強制出力"), QStringLiteral("forcedOutput"), area);
    // Stays hidden until sub_search has listed at least one faulty record.
    m_forced->hide();
    auto* outputs = new QHBoxLayout;
    outputs->addWidget(output);
    outputs->addWidget(m_forced);
    outputs->addStretch(1);
    grid->addLayout(outputs, 3, 1);
    grid->setColumnStretch(1, 1);

    m_refusable << output;
    // activated also fires when the user picks the current target again, which proposes the file
    // name anew. currentIndexChanged fires only on a real change, so picking the same target again
    // keeps the check. The file name field is not connected to clearCheck, since the checks do not
    // depend on it.
    on(m_target, &QComboBox::activated, [this] { sub_change_sihyo(); });
    on(m_target, &QComboBox::currentIndexChanged, [this] { clearCheck(); });
    for (common::DateField* date : {m_from, m_to})
        on(date->lineEdit(), &QLineEdit::textChanged, [this] { clearCheck(); });
    // Watching one button is enough, because toggled fires whether it is switched on or off. The
    // rows go first: they were filled for the old layout, whose columns differ by the robot
    // assistance column.
    on(m_withRobot, &QRadioButton::toggled, [this] {
        clearCheck();
        showHeadings(chosenLayout());
    });
    on(output, &QPushButton::clicked, [this] { check_out_pre(); });
    on(m_forced, &QPushButton::clicked, [this] { compulsion_output(); });
    return area;
}

QWidget* CreateReportScreen::buildButtonBar()
{
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 4, 0, 0);
    auto* errors = common::makeButton(QStringLiteral("エラー内容"), QStringLiteral("showErrors"), bar);
    auto* correct = common::makeButton(QStringLiteral("訂正"), QStringLiteral("correct"), bar);
    auto* back = common::makeButton(QStringLiteral("前画面へ戻る"), QStringLiteral("returnButton"), bar);
    layout->addWidget(errors);
    layout->addWidget(correct);
    layout->addStretch(1);
    layout->addWidget(back);
    m_refusable << errors << correct;
    on(errors, &QPushButton::clicked, [this] { show_error(); });
    on(correct, &QPushButton::clicked, [this] { sub_upd(); });
    on(back, &QPushButton::clicked, [this] { returnStep(); });
    return bar;
}

std::optional<ReportTarget> CreateReportScreen::chosenTarget() const
{
    if (m_target->currentIndex() < 0)
        return std::nullopt;
    return static_cast<ReportTarget>(m_target->currentData().toInt());
}

ReportLayout CreateReportScreen::chosenLayout() const
{
    return m_withRobot->isChecked() ? ReportLayout::V301 : ReportLayout::V300;
}

// Reads the record number that sub_search stored under Qt::UserRole in the first cell of the row,
// so it does not depend on which columns are shown or how they are written. Gives nullopt when no
// row is selected.
std::optional<int> CreateReportScreen::selectedRecord() const
{
    const QModelIndexList rows = m_errorList->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return m_errorList->item(rows.front().row(), 0)->data(Qt::UserRole).toInt();
}

void CreateReportScreen::showHeadings(ReportLayout layout)
{
    const QStringList headings = errorListHeadings(data(), layout);
    // The count has to be set before the labels, because labels beyond the existing columns are
    // dropped.
    m_errorList->setColumnCount(static_cast<int>(headings.size()));
    m_errorList->setHorizontalHeaderLabels(headings);
}

void CreateReportScreen::clearCheck()
{
    m_errorList->setRowCount(0);
    m_forced->hide();
}

void CreateReportScreen::sub_change_sihyo()
{
    // Cleared before the ID is looked up, so that a target without a facility ID does not keep the
    // name proposed for the previous one.
    m_fileName->clear();
    // Requires a selected target. The activated signal guarantees that; any other caller has to
    // make sure of it first.
    const ReportTarget target = *chosenTarget();
    const QString id = facilityId(data(), target);
    if (id.isEmpty()) {
        common::prompter().information(QStringLiteral("処理確認"), missingFacilityIdMessage(target));
        return;
    }
    m_fileName->setText(proposedFileName(id, common::today()));
    m_extension->setText(kExtension);
}

// Returns true only when a file was written. A failed condition, a listed error, a cancelled job
// and a declined question all give false.
bool CreateReportScreen::check_out_pre()
{
    const std::optional<ReportTarget> target = chosenTarget();
    // Without a target there is no ID to look for: the conditions name what is missing.
    if (target && facilityId(data(), *target).isEmpty()) {
        common::prompter().information(QStringLiteral("処理確認"), missingFacilityIdMessage(*target));
        return false;
    }
    const ReportConditions conditions =
        check_input(target.has_value(), m_fileName->text(), m_from->text(), m_to->text());
    if (!conditions.passed()) {
        common::prompter().error(QStringLiteral("エラー"), conditions.refusal);
        return false;
    }
    // Dereferencing the target is valid here because check_input refuses when none is chosen, and
    // both dates are valid once the conditions have passed.
    if (!sub_search(*target, conditions.from, conditions.to))
        return false;
    const FileResult file = sub_csv();
    if (file == FileResult::NotWritten)
        common::prompter().information(QStringLiteral("情報"), kNotWritten);
    return file == FileResult::Written;
}

// Returns true only when the job finished and listed no record, which is what lets check_out_pre
// go on to the file. The list is filled before the outcome is looked at, so it shows what the job
// holds in every case.
bool CreateReportScreen::sub_search(ReportTarget target, const QDate& from, const QDate& to)
{
    // Rows of an earlier check must not remain when this run is cancelled or refused.
    m_errorList->setRowCount(0);
    showHeadings(chosenLayout());
    ReportCheckJob job({target, chosenLayout(), from, to});
    common::ProgressWindow progress(this, QStringLiteral("報告データチェック"),
                                    QStringLiteral("チェック中　しばらくお待ちください。"));
    common::JobContext context{data(), params().userId, common::now(), progress.progress()};
    const common::JobOutcome outcome = job.run(context);
    // A reference into the job, valid because the job lives until the end of this function. A job
    // that stopped before the checks holds an empty result, and the table then gets no rows.
    const CheckRunResult& run = job.checked();
    m_errorList->setRowCount(static_cast<int>(run.errors.size()));
    for (int row = 0; row < run.errors.size(); ++row) {
        const ErrorListRow& listed = run.errors[row];
        for (int column = 0; column < m_errorList->columnCount(); ++column) {
            // value() gives an empty string where the record has fewer columns than the table, so
            // each cell gets an item. The table takes ownership of it.
            auto* item = new QTableWidgetItem(listed.columns.value(column));
            item->setTextAlignment(Qt::AlignCenter);
            m_errorList->setItem(row, column, item);
        }
        // Has to follow the column loop, which creates the item of column 0. selectedRecord reads
        // the number back from here.
        m_errorList->item(row, 0)->setData(Qt::UserRole, listed.recordNumber);
    }
    if (outcome.status == common::JobOutcome::Status::Cancelled) {
        common::prompter().information(QStringLiteral("情報"), QStringLiteral("出力を中止しました。"));
        return false;
    }
    if (!outcome.done()) {
        common::prompter().error(outcome.refusalTitle, outcome.refusal);
        return false;
    }
    // The job counts as done even with faulty records. No message appears: the filled list and the
    // forced button tell the user.
    if (!run.errors.isEmpty()) {
        m_forced->show();
        return false;
    }
    return true;
}

QString CreateReportScreen::sub_dir() const
{
    return common::chooseOutputFile(m_folder, QStringLiteral("txt"), m_fileName->text() + m_extension->text(),
                                    common::kTextFile);
}

CreateReportScreen::FileResult CreateReportScreen::sub_csv()
{
    const std::optional<ReportTarget> target = chosenTarget();
    // Parsed again because the forced output comes here without passing check_input.
    const QDate from = common::parseFormDate(m_from->text());
    const QDate to = common::parseFormDate(m_to->text());
    // The forced output takes the fields as they are now; the caller says that nothing was written.
    if (!target || !from.isValid() || !to.isValid())
        return FileResult::NotWritten;
    // "いいえ" is the user's own choice, no failure: nothing more is said.
    if (!common::prompter().ask(QStringLiteral("確認"), QStringLiteral("出力します。よろしいですか?"),
                                common::Answers::YesNo))
        return FileResult::Declined;
    const QString path = sub_dir();
    if (path.isEmpty()) {
        common::prompter().information(QStringLiteral("情報"),
                                       QStringLiteral("ファイルが指定されませんでした。"));
        return FileResult::NotWritten;
    }
    ReportFileJob job({*target, chosenLayout(), from, to}, path);
    common::ProgressWindow progress(this, QStringLiteral("報告データ出力"),
                                    QStringLiteral("出力中　しばらくお待ちください。"));
    common::JobContext context{data(), params().userId, common::now(), progress.progress()};
    common::JobOutcome outcome;
    // ReportFileError carries a text for the user, such as the record and field holding a
    // character the file cannot express. Other exceptions are not caught here.
    try {
        outcome = job.run(context);
    } catch (const ReportFileError& error) {
        common::prompter().error(QStringLiteral("エラー"), error.message());
        return FileResult::NotWritten;
    }
    // A cancelled output wrote nothing: the caller says so.
    if (outcome.status == common::JobOutcome::Status::Cancelled)
        return FileResult::NotWritten;
    if (!outcome.done()) {
        common::prompter().error(outcome.refusalTitle, outcome.refusal);
        return FileResult::NotWritten;
    }
    common::prompter().information(QStringLiteral("情報"),
                                   targetName(*target) + QStringLiteral("情報を出力しました。"));
    return FileResult::Written;
}

void CreateReportScreen::compulsion_output()
{
    if (!common::prompter().ask(QStringLiteral("確認"),
                                QStringLiteral("報告内容にエラーが含まれる場合、報告が受理されない可能性があ"
                                               "りますが、このまま出力しますか？"),
                                common::Answers::OkCancel))
        return;
    const FileResult file = sub_csv();
    if (file == FileResult::NotWritten)
        common::prompter().information(QStringLiteral("情報"), kNotWritten);
    // After a failed or declined output the list and the forced button stay, so the user can try
    // again without a new check.
    if (file != FileResult::Written)
        return;
    // The forced output is used up once the file is written; another one needs a new check.
    clearCheck();
    m_target->setFocus();
}

void CreateReportScreen::show_error()
{
    const std::optional<int> record = selectedRecord();
    if (!record) {
        common::prompter().error(QStringLiteral("エラー"), QStringLiteral("手術が未選択です。"));
        return;
    }
    auto* window = new ErrorWindow(this, common::parsePosition(params().position),
                                   check_list(data(), *record, chosenLayout()));
    // show() returns at once, yet this screen takes no input meanwhile because the window is
    // application modal.
    window->show();
    window->activateWindow();
}

void CreateReportScreen::sub_upd()
{
    const std::optional<int> record = selectedRecord();
    if (!record) {
        common::prompter().error(QStringLiteral("エラー"), QStringLiteral("手術が未選択です。"));
        return;
    }
    if (!common::prompter().ask(QStringLiteral("確認"),
                                QStringLiteral("手術情報入力画面を表示します。よろしいですか？"),
                                common::Answers::OkCancel))
        return;
    // The record screen reads the record's ID with the record.
    input_ope::openStoredRecord(*this, data(), *record, QString());
}

CreateReportScreen* main(const common::ScreenParams& params)
{
    return common::openScreen<CreateReportScreen>(params);
}

} // namespace kovra::create_report
