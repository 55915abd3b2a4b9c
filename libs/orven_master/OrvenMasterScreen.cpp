/*
 * Lists the ORVEN rows and offers two ways to change them: a bulk load from a CSV file and a
 * dialog for one row. The load asks for the file and a confirmation, then runs a BenchmarkLoadJob
 * and reports its outcome. A correction runs through sub_check, which has the dialog check and
 * save its own entries. Both end by reading the list again, except where a refusal leaves the user
 * to try again.
 */
#include "libs/orven_master/OrvenMasterScreen.h"

#include "libs/common/Clock.h"
#include "libs/common/ProgressWindow.h"
#include "libs/common/ScreenCatalog.h"
#include "libs/master/MasterStyle.h"
#include "libs/orven_master/BenchmarkLoadJob.h"
#include "libs/orven_master/OrvenDialog.h"
#include "libs/orven_master/OrvenStore.h"

#include <QFileInfo>
#include <QPushButton>

namespace kovra::orven_master {

namespace {
const QString kInformationTitle = QStringLiteral("情報");
} // namespace

OrvenMasterScreen::OrvenMasterScreen(const common::ScreenParams& params)
    : OrvenMasterScreen(params, db::ProgramFolder::ofApplication())
{}

OrvenMasterScreen::OrvenMasterScreen(const common::ScreenParams& params, const db::ProgramFolder& folder)
    : MasterScreen(params, common::ScreenId::OrvenMaster, orvenMaster(), RowActions::ChangeOnly)
    , m_folder(folder)
{
    auto* import = master::makeButton(QStringLiteral("指標一括取込"), master::ButtonKind::Action,
                                      QStringLiteral("importButton"), this);
    on(import, &QPushButton::clicked, [this] { sub_csv_imp(); });
    addWorkingButton(import);
}

void OrvenMasterScreen::sub_search()
{
    loadList(orvenList());
}

void OrvenMasterScreen::sub_csv_imp()
{
    auto& prompter = common::prompter();
    const QString file =
        prompter.openFile(QStringLiteral("ﾌｧｲﾙ選択"), QString(), QStringLiteral("Csv (*.csv)"));
    // An empty path is the cancelled file choice.
    if (file.isEmpty()) {
        prompter.information(kInformationTitle, QStringLiteral("選択をキャンセルされました"));
        sub_search();
        return;
    }
    // Asked before the file is opened: its form and content are examined only in the job, so a
    // refusal can still follow a yes.
    if (!prompter.ask(QStringLiteral("確認"),
                      QStringLiteral("指標マスタ(ORVEN)情報を上書更新します。よろしいですか?"),
                      common::Answers::YesNo)) {
        sub_search();
        return;
    }
    // Declared before the context, which takes its progress from this window, so that the window
    // outlives the run.
    common::ProgressWindow progress(this, QStringLiteral("指標一括取込"),
                                    QStringLiteral("取込中　しばらくお待ちください。"));
    common::JobContext context{data(), params().userId, common::now(), progress.progress(),
                               common::workstationBackupFolder(m_folder)};
    // The file's name without its folder is recorded as the source; the version stays empty and
    // the load time is left unset here.
    const common::JobOutcome outcome =
        BenchmarkLoadJob({kOrvenIndexKind, file, QFileInfo(file).fileName(), QString(), {}}).run(context);
    // A refused file leaves the old rows, and the screen, so that the user can choose a corrected file.
    if (!outcome.done()) {
        prompter.error(outcome.refusalTitle, outcome.refusal);
        return;
    }
    // Warnings do not undo a load: with two of them the user sees three lines, the completion
    // first.
    const QString completed = QStringLiteral("データ取込が完了しました。");
    if (outcome.warnings.isEmpty())
        prompter.information(kInformationTitle, completed);
    else
        prompter.warning(QStringLiteral("警告"), (QStringList{completed} + outcome.warnings).join(u'\n'));
    sub_search();
}

void OrvenMasterScreen::call_ward_insupd(master::DialogMode mode)
{
    showDialog(std::make_unique<OrvenDialog>(this, params().position), mode);
}

QString OrvenMasterScreen::selectedGone() const
{
    return goneMessage(selectedKey());
}

void OrvenMasterScreen::sub_check(master::MasterDialog& dialog)
{
    auto& prompter = common::prompter();
    // A failed check returns before the reload and the close, so the dialog stays open with the
    // entries as typed.
    if (const auto failure = dialog.check(data())) {
        prompter.error(QStringLiteral("入力エラー"), *failure);
        return;
    }
    // A refused save falls through like a successful one: its row is gone, so the list is read
    // anew and the dialog closes.
    if (prompter.ask(QStringLiteral("確認"), updateQuestion(dialog.enteredKey()), common::Answers::YesNo)) {
        if (const master::Refusal refusal = dialog.save(data()))
            prompter.error(QStringLiteral("エラー"), *refusal);
    }
    sub_search();
    dialog.close();
}

OrvenMasterScreen* main(const common::ScreenParams& params)
{
    auto* screen = new OrvenMasterScreen(params);
    screen->open();
    return screen;
}

} // namespace kovra::orven_master
