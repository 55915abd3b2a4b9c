/*
 * Collects the conditions of a statistics run and starts the output to a workbook. The period,
 * benchmark and counting method are read from their fields, while surgeons, wards and procedures
 * come from pickers that store their result in a Narrowing. sub_excel checks the period, warns of
 * a missing benchmark table, asks, has the target file chosen, and only then runs a StatisticsJob
 * on the conditions. What the job returns decides which message closes the run.
 */
#include "libs/output_analyze/OutputAnalyzeScreen.h"

#include "libs/common/Appearance.h"
#include "libs/common/Clock.h"
#include "libs/common/CodeCombo.h"
#include "libs/common/ConditionPicker.h"
#include "libs/common/DateField.h"
#include "libs/common/FormDate.h"
#include "libs/common/InUseRefusal.h"
#include "libs/common/OutputFileChoice.h"
#include "libs/common/PickerMarks.h"
#include "libs/common/ProgressWindow.h"
#include "libs/common/ScreenButton.h"
#include "libs/common/ScreenCatalog.h"
#include "libs/common/ShowDocument.h"
#include "libs/common/WorkbookOutputError.h"
#include "libs/output_analyze/ChoiceLabel.h"
#include "libs/output_analyze/PeriodCheck.h"
#include "libs/output_analyze/StatisticsJob.h"
#include "libs/output_analyze/StatisticsWorkbook.h"
#include "spreadsheet/Error.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace kovra::output_analyze {

namespace {

// 640 pixels across: caption, "選択" and the label side by side.
constexpr int kCaptionWidth = 64;
constexpr int kChooseWidth = 52;
// 64 + 52 + 480 = 596, which leaves 44 of the 640 pixels for margins and spacing.
constexpr int kChoiceLabelWidth = 480;
const QColor kCountingBand(0xaf, 0xee, 0xee);
const QColor kNarrowingBand(0xCE, 0xF6, 0xCE);

QLabel* makeBand(const QString& text, const QColor& colour, QWidget* parent)
{
    auto* band = new QLabel(text, parent);
    common::setBackground(band, colour);
    return band;
}

// Both condition areas use this grid, so that their captions take the same minimum width and their
// fields line up.
QGridLayout* makeGrid(QWidget* area)
{
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(4, 4, 0, 4);
    grid->setColumnMinimumWidth(0, kCaptionWidth);
    return grid;
}

} // namespace

OutputAnalyzeScreen::OutputAnalyzeScreen(const common::ScreenParams& params)
    : OutputAnalyzeScreen(params, db::ProgramFolder::ofApplication())
{}

// The pickers' entries are read once, here; a surgeon or ward added later appears only when the
// screen is opened anew.
OutputAnalyzeScreen::OutputAnalyzeScreen(const common::ScreenParams& params, const db::ProgramFolder& folder)
    : Screen(params, common::catalogEntry(common::ScreenId::OutputAnalyze).frame)
    , m_folder(folder)
    , m_lists(common::readConditionChoices(data()))
{
    // Long choices wrap into many lines: the window grows downwards, never sideways.
    setMinimumHeight(frame().size.height());
    // Lifts the upper limit on the height, without which showChoice could not enlarge the window.
    setMaximumHeight(QWIDGETSIZE_MAX);

    body()->setSpacing(0);
    body()->addWidget(makeBand(QStringLiteral("集計条件"), kCountingBand, this));
    body()->addWidget(buildCountingArea());
    body()->addWidget(makeBand(QStringLiteral("絞込み条件"), kNarrowingBand, this));
    body()->addWidget(buildNarrowingArea());
    body()->addStretch(1);
    body()->addWidget(buildButtonBar());

    // Has to come after the areas and the button bar are built, because they fill m_refusable.
    common::refuseWhileInUse(data(), params.userId, frame().band, m_refusable);
}

QWidget* OutputAnalyzeScreen::buildCountingArea()
{
    auto* area = new QWidget(this);
    QGridLayout* grid = makeGrid(area);

    m_from = new common::DateField(area);
    m_from->setObjectName(QStringLiteral("opeDateFrom"));
    m_to = new common::DateField(area);
    m_to->setObjectName(QStringLiteral("opeDateTo"));
    const QDate today = common::today();
    // The period starts as the current year so far: opened on 15 March, it runs from 1 January to
    // 15 March.
    m_from->setText(common::formatFormDate(QDate(today.year(), 1, 1)));
    m_to->setText(common::formatFormDate(today));
    auto* period = new QHBoxLayout;
    period->addWidget(m_from);
    period->addWidget(new QLabel(QStringLiteral("～"), area));
    period->addWidget(m_to);
    period->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("手術日"), area), 0, 0);
    grid->addLayout(period, 0, 1);

    m_benchmark = new common::CodeCombo(area);
    m_benchmark->setObjectName(QStringLiteral("benchmark"));
    QList<QPair<QString, QString>> benchmarks;
    // The entry's code is the kind's number as text, which conditions() casts back to a
    // BenchmarkKind.
    for (BenchmarkKind kind : db::kBenchmarkKinds)
        benchmarks.append({QString::number(db::indexKind(kind)), benchmarkName(kind)});
    m_benchmark->setEntries(benchmarks);
    grid->addWidget(new QLabel(QStringLiteral("指標"), area), 1, 0);
    grid->addWidget(m_benchmark, 1, 1, Qt::AlignLeft);

    m_mode = new common::CodeCombo(area);
    m_mode->setObjectName(QStringLiteral("mode"));
    // As with the benchmark, the codes are the enum's numbers and conditions() relies on that.
    m_mode->setEntries(
        {{QString::number(static_cast<int>(CountingMode::ByIndex)), QStringLiteral("ｲﾝﾃﾞｯｸｽ別")},
         {QString::number(static_cast<int>(CountingMode::BySurgeon)), QStringLiteral("ｲﾝﾃﾞｯｸｽ別+医師別")}});
    grid->addWidget(new QLabel(QStringLiteral("集計方法"), area), 2, 0);
    grid->addWidget(m_mode, 2, 1, Qt::AlignLeft);
    return area;
}

QWidget* OutputAnalyzeScreen::buildNarrowingArea()
{
    auto* area = new QWidget(this);
    QGridLayout* grid = makeGrid(area);
    // Builds one row: caption, button and label. `narrowing` has to be a member of the screen,
    // since its label is used long after this method has returned.
    const auto narrowingRow = [&](int row, const QString& caption, const QString& name, Narrowing& narrowing,
                                  void (OutputAnalyzeScreen::*open)()) {
        auto* choose = common::makeButton(QStringLiteral("選択"), name + QStringLiteral("Choose"), area);
        choose->setFixedWidth(kChooseWidth);
        narrowing.label = new QLabel(area);
        narrowing.label->setObjectName(name);
        narrowing.label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        narrowing.label->setWordWrap(true);
        narrowing.label->setFixedWidth(kChoiceLabelWidth);
        // Keeps an empty label one line high.
        narrowing.label->setMinimumHeight(narrowing.label->fontMetrics().height() + 4);
        grid->addWidget(new QLabel(caption, area), row, 0, Qt::AlignTop);
        grid->addWidget(choose, row, 1, Qt::AlignTop);
        grid->addWidget(narrowing.label, row, 2);
        m_refusable << choose;
        // Captures `open` by value: the click comes when the parameters of this lambda no longer
        // exist.
        on(choose, &QPushButton::clicked, [this, open] { (this->*open)(); });
    };
    narrowingRow(0, QStringLiteral("執刀医"), QStringLiteral("surgeons"), m_surgeons,
                 &OutputAnalyzeScreen::sub_doc_upd_open);
    narrowingRow(1, QStringLiteral("病棟"), QStringLiteral("wards"), m_wards,
                 &OutputAnalyzeScreen::sub_dev_upd_open);
    narrowingRow(2, QStringLiteral("手術手技"), QStringLiteral("procedures"), m_procedures,
                 &OutputAnalyzeScreen::sub_ope_upd_open);
    // An empty fourth column takes the spare width, so the other three stay together on the left.
    grid->setColumnStretch(3, 1);
    return area;
}

QWidget* OutputAnalyzeScreen::buildButtonBar()
{
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 4, 0, 0);
    auto* output = common::makeButton(QStringLiteral("出力"), QStringLiteral("output"), bar);
    auto* back = common::makeButton(QStringLiteral("前画面へ戻る"), QStringLiteral("returnButton"), bar);
    layout->addWidget(output);
    layout->addStretch(1);
    layout->addWidget(back);
    // The way back is not added, so only the output and the choice buttons are handed to
    // refuseWhileInUse.
    m_refusable << output;
    on(output, &QPushButton::clicked, [this] { sub_excel(); });
    on(back, &QPushButton::clicked, [this] { returnStep(); });
    return bar;
}

// Opens a picker that starts from the current choice and returns at once; the new choice arrives
// later through `decided`. Several pickers can be open together, and a run uses what has been
// decided by the time its conditions are read.
void OutputAnalyzeScreen::openPicker(Narrowing& narrowing, const QString& title, const QStringList& entries)
{
    auto* picker = new common::ConditionPicker(this, title, entries, narrowing.choice);
    // Here the pickers leave the screen usable, unlike the search screen's.
    picker->setWindowModality(Qt::NonModal);
    // `narrowing` is held by reference until the picker decides, so it must be one of the screen's
    // members. With `this` as the context, the connection ends with the screen.
    connect(picker, &common::ConditionPicker::decided, this,
            [this, &narrowing](const QString& chosen) { guard([&] { showChoice(narrowing, chosen); }); });
    picker->show();
}

void OutputAnalyzeScreen::showChoice(Narrowing& narrowing, const QString& chosen)
{
    // The whole choice is kept apart from the label, whose text may be cut and carries added break
    // characters. Conditions must therefore be read from here.
    narrowing.choice = chosen;
    // A break opportunity after each comma: a run of codes wraps at the label's width instead of
    // running past it.
    narrowing.label->setText(choiceLabel(chosen).replace(u',', QStringLiteral(",\u200B")));
    // The label's width is fixed, so its height follows from the wrapped text, with one line plus
    // 4 pixels as the least.
    narrowing.label->setMinimumHeight(std::max(narrowing.label->fontMetrics().height() + 4,
                                               narrowing.label->heightForWidth(kChoiceLabelWidth)));
    // The window grows downwards until every label shows whole; the user may make it taller still.
    layout()->activate();
    // The layout must be activated first, or the hint would still reflect the label's former
    // height. The window is only ever enlarged here: a shorter choice does not shrink it.
    if (minimumSizeHint().height() > height())
        resize(width(), minimumSizeHint().height());
}

void OutputAnalyzeScreen::sub_doc_upd_open()
{
    openPicker(m_surgeons, QStringLiteral("絞り込み条件：執刀医"), m_lists.surgeons);
}

// Opens the picker of the ward row. It offers names rather than codes, because a run filters on
// WARD_NAME.
void OutputAnalyzeScreen::sub_dev_upd_open()
{
    openPicker(m_wards, QStringLiteral("絞り込み条件：病棟"), m_lists.wardNames());
}

void OutputAnalyzeScreen::sub_ope_upd_open()
{
    openPicker(m_procedures, QStringLiteral("絞り込み条件：手術手技"), m_lists.procedures);
}

// Takes the screen as it stands. The period goes over as typed text, and the joined choices are
// split into their entries.
StatisticsConditions OutputAnalyzeScreen::conditions() const
{
    StatisticsConditions conditions;
    conditions.fromText = m_from->text();
    conditions.toText = m_to->text();
    // The cast is not checked; it holds because the combo's codes were made from the enum's own
    // values.
    conditions.kind = static_cast<BenchmarkKind>(m_benchmark->currentCode().toInt());
    conditions.mode = static_cast<CountingMode>(m_mode->currentCode().toInt());
    conditions.surgeons = common::splitLabel(m_surgeons.choice);
    conditions.wards = common::splitLabel(m_wards.choice);
    conditions.procedures = common::splitLabel(m_procedures.choice);
    return conditions;
}

void OutputAnalyzeScreen::sub_excel()
{
    // A period that can't be counted is refused before the question; the job checks it again.
    const PeriodCheck period = check_input(m_from->text(), m_to->text());
    // Ends before the question and the file choice, so a wrong period costs the user no further
    // steps.
    if (!period.passed()) {
        common::prompter().error(period.refusalTitle, period.refusal);
        return;
    }
    // Read once: the warning, the suggested file name and the job all work on this one copy.
    const StatisticsConditions run = conditions();
    // Said before the question, so that the user may stop and load the table first.
    const bool warned = !benchmarkLoaded(data(), run.kind);
    // A missing benchmark table does not stop the run; `warned` is kept so that the completion
    // message does not repeat it.
    if (warned)
        common::prompter().warning(QStringLiteral("警告"), missingBenchmarkWarning(run.kind));
    if (!common::prompter().ask(QStringLiteral("確認"), QStringLiteral("出力します。よろしいですか?"),
                                common::Answers::YesNo))
        return;
    // One time serves both the suggested file name and the job, so the two agree however long the
    // dialogs stay open.
    const QDateTime runTime = common::now();
    const QString target = common::chooseOutputFile(
        m_folder, QStringLiteral("excel"), defaultFileName(run.kind, runTime), common::kWorkbookFile);
    // No file chosen ends the run without a message.
    if (target.isEmpty())
        return;
    StatisticsJob job(m_folder, {run, target});
    // Stays in scope until the method ends, because the job reports its progress through it.
    common::ProgressWindow progress(this, QStringLiteral("統計出力"),
                                    QStringLiteral("出力中　しばらくお待ちください。"));
    common::JobContext context{data(), params().userId, runTime, progress.progress()};
    common::JobOutcome outcome;
    // Only workbook errors are turned into a message here; any other exception leaves the method.
    try {
        outcome = job.run(context);
    } catch (const spreadsheet::Error&) {
        common::showWorkbookOutputError();
        return;
    }
    // Tested before the refusal, so that a cancelled run gets a plain notice and not an error
    // message.
    if (outcome.status == common::JobOutcome::Status::Cancelled) {
        common::prompter().information(QStringLiteral("情報"), QStringLiteral("出力を中止しました。"));
        return;
    }
    if (!outcome.done()) {
        common::prompter().error(outcome.refusalTitle, outcome.refusal);
        return;
    }
    // The finished file is shown first and the completion message follows.
    common::showFinishedOutput(m_folder, outcome.file);
    // The empty master was told before the question, in the screen's words.
    if (warned)
        outcome.warnings.removeAll(missingBenchmarkNote(run.kind));
    // The note was dropped by comparing whole texts, so the job has to word it through
    // missingBenchmarkNote too. Each warning that remains gets a line of its own below the
    // completion.
    const QStringList completion = QStringList{QStringLiteral("統計出力が完了しました。")} + outcome.warnings;
    common::prompter().information(QStringLiteral("統計出力完了"), completion.join(u'\n'));
}

OutputAnalyzeScreen* main(const common::ScreenParams& params)
{
    return common::openScreen<OutputAnalyzeScreen>(params);
}

} // namespace kovra::output_analyze
