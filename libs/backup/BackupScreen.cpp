/*
 * Builds the backup and restore screen and runs the job chosen on it. The constructor reads the
 * stored folder and last backup file, builds and fills the widgets, then opens the data database
 * briefly to show its name and look for other users. The execute button leads to sub_backup, which
 * takes the time and branches to backUpNow or restoreNow; both pass their job to runJob. The
 * resulting file goes back into the restore source entry. The workstation connection stays with
 * the screen until closeConnections drops it.
 */
#include "libs/backup/BackupScreen.h"

#include "db/Connection.h"
#include "libs/backup/BackupJob.h"
#include "libs/backup/BackupSettings.h"
#include "libs/backup/RestoreJob.h"
#include "libs/common/Appearance.h"
#include "libs/common/Clock.h"
#include "libs/common/FieldWidth.h"
#include "libs/common/InUseRefusal.h"
#include "libs/common/ProgressWindow.h"
#include "libs/common/ScreenButton.h"
#include "libs/common/ScreenCatalog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

namespace kovra::backup {

namespace {

const QColor kCaptionColour(0xCE, 0xF6, 0xCE);
constexpr int kCaptionWidth = 80;
constexpr int kFolderEntryChars = 60;

QLineEdit* makeEntry(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* entry = new QLineEdit(text, parent);
    entry->setObjectName(objectName);
    return entry;
}

void information(const QString& text)
{
    common::prompter().information(QStringLiteral("情報"), text);
}

} // namespace

BackupScreen::BackupScreen(const common::ScreenParams& params)
    : BackupScreen(params, db::ProgramFolder::ofApplication())
{}

BackupScreen::BackupScreen(const common::ScreenParams& params, const db::ProgramFolder& folder)
    : Screen(params, common::catalogEntry(common::ScreenId::Backup).frame)
    , m_workstation(std::make_unique<db::Connection>(folder.workstationDatabase()))
{
    const BackupSettings settings = readBackupSettings(*m_workstation, folder);

    body()->setContentsMargins(8, 4, 8, 4);
    body()->setSpacing(2);
    body()->addWidget(buildRows());
    body()->addStretch(1);
    body()->addWidget(buildButtonBar());
    m_backupFolder->setText(settings.backupFolder);
    m_restoreSource->setText(settings.lastBackupFile);
    // The toggled signal has not fired yet, because "復元" starts unchecked; this call puts the
    // restore row into its disabled state.
    sub_change_info();

    // Tested once, on a connection of its own: the screen holds none to the data database, so that
    // a restore never finds it in the way.
    const std::unique_ptr<db::Connection> data = db::Connection::open(params.connectionString);
    m_dataPath->setText(data->displayName());
    // Needs m_refusable complete, so it must follow buildRows and buildButtonBar, which fill that
    // list.
    common::refuseWhileInUse(*data, params.userId, frame().band, m_refusable);
}

// Defined here because the header only forward-declares db::Connection, and the unique_ptr needs
// the full type to delete it.
BackupScreen::~BackupScreen() = default;

// Creates the four rows with empty entries; the constructor sets their texts afterwards.
QWidget* BackupScreen::buildRows()
{
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    grid->setColumnMinimumWidth(0, kCaptionWidth);
    const auto caption = [&](int row, const QString& text) {
        auto* label = new QLabel(text, area);
        common::setBackground(label, kCaptionColour);
        grid->addWidget(label, row, 0);
    };

    caption(0, QStringLiteral("処理"));
    m_backupChoice = new QRadioButton(QStringLiteral("退避"), area);
    m_backupChoice->setObjectName(QStringLiteral("backupChoice"));
    m_backupChoice->setChecked(true);
    m_restoreChoice = new QRadioButton(QStringLiteral("復元"), area);
    m_restoreChoice->setObjectName(QStringLiteral("restoreChoice"));
    auto* choices = new QButtonGroup(area);
    choices->addButton(m_backupChoice);
    choices->addButton(m_restoreChoice);
    auto* choiceRow = new QHBoxLayout;
    choiceRow->addWidget(m_backupChoice);
    choiceRow->addWidget(m_restoreChoice);
    choiceRow->addStretch(1);
    grid->addLayout(choiceRow, 0, 1, 1, 2);
    // The two choices exclude each other, so this one button toggles on a change in either
    // direction and a single connection is enough.
    on(m_restoreChoice, &QRadioButton::toggled, [this] { sub_change_info(); });

    caption(1, QStringLiteral("データ格納先"));
    m_dataPath = makeEntry(QString(), QStringLiteral("dataPath"), area);
    m_dataPath->setReadOnly(true);
    grid->addWidget(m_dataPath, 1, 1, 1, 2);

    caption(2, QStringLiteral("退避先"));
    m_backupFolder = makeEntry(QString(), QStringLiteral("backupFolder"), area);
    common::fitWidthTo(m_backupFolder, QString(kFolderEntryChars, u'x'));
    auto* chooseFolder =
        common::makeButton(QStringLiteral("ﾌｫﾙﾀﾞ選択"), QStringLiteral("chooseFolder"), area);
    grid->addWidget(m_backupFolder, 2, 1);
    grid->addWidget(chooseFolder, 2, 2);
    on(chooseFolder, &QPushButton::clicked, [this] { sub_folder_path(); });

    caption(3, QStringLiteral("復元元"));
    m_restoreSource = makeEntry(QString(), QStringLiteral("restoreSource"), area);
    m_chooseFile = common::makeButton(QStringLiteral("ﾌｧｲﾙ選択"), QStringLiteral("chooseFile"), area);
    grid->addWidget(m_restoreSource, 3, 1);
    grid->addWidget(m_chooseFile, 3, 2);
    on(m_chooseFile, &QPushButton::clicked, [this] { sub_file_path(); });

    // Collected for the in-use check in the constructor. A new control that starts or prepares a
    // job belongs in this list as well.
    m_refusable << m_backupChoice << m_restoreChoice << chooseFolder << m_chooseFile;
    return area;
}

QWidget* BackupScreen::buildButtonBar()
{
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* execute = common::makeButton(QStringLiteral("実行"), QStringLiteral("execute"), bar);
    auto* back = common::makeButton(QStringLiteral("前画面へ戻る"), QStringLiteral("returnButton"), bar);
    layout->addWidget(execute);
    layout->addStretch(1);
    layout->addWidget(back);
    // Only the execute button is added; the back button stays out, so the in-use check is not
    // given the way off the screen.
    m_refusable << execute;
    on(execute, &QPushButton::clicked, [this] { sub_backup(); });
    on(back, &QPushButton::clicked, [this] { returnStep(); });
    return bar;
}

// Leaves m_workstation null, and the check lets a second call pass. backUpNow dereferences the
// pointer, so no backup may be started after this.
void BackupScreen::closeConnections()
{
    if (m_workstation)
        m_workstation->rollbackAndClose();
    m_workstation.reset();
    Screen::closeConnections();
}

void BackupScreen::sub_change_info()
{
    const bool restoring = m_restoreChoice->isChecked();
    m_restoreSource->setEnabled(restoring);
    m_chooseFile->setEnabled(restoring);
}

void BackupScreen::sub_folder_path()
{
    const QString chosen =
        common::prompter().chooseFolder(QStringLiteral("ﾌｫﾙﾀﾞ選択"), m_backupFolder->text());
    // An empty result means the dialog was cancelled; the entry then keeps its old text.
    if (chosen.isEmpty()) {
        information(QStringLiteral("キャンセルされました"));
        return;
    }
    m_backupFolder->setText(chosen);
}

void BackupScreen::sub_file_path()
{
    // The dialog starts in the backup folder entered above, not in the folder of the current
    // restore source.
    const QString chosen = common::prompter().openFile(QStringLiteral("ﾌｧｲﾙ選択"), m_backupFolder->text(),
                                                       QStringLiteral("dmp (*.dmp)"));
    if (chosen.isEmpty()) {
        information(QStringLiteral("キャンセルされました"));
        return;
    }
    m_restoreSource->setText(chosen);
}

void BackupScreen::sub_backup()
{
    // Required for a restore too, since RestoreJob is given this folder along with the source
    // file.
    const QString folder = m_backupFolder->text();
    if (folder.isEmpty()) {
        common::prompter().error(QStringLiteral("エラー"), QStringLiteral("退避先を指定してください。"));
        return;
    }
    // Taken once, before the confirmation question, so a backup file carries the time the button
    // was pressed even if the user answers a minute later.
    const QDateTime at = common::now();
    if (m_backupChoice->isChecked())
        backUpNow(folder, at);
    else
        restoreNow(folder, at);
}

void BackupScreen::backUpNow(const QString& folder, const QDateTime& at)
{
    if (!common::prompter().ask(QStringLiteral("確認"), QStringLiteral("退避します。よろしいですか?"),
                                common::Answers::YesNo))
        return;
    // The job gets the path of the workstation database, not this screen's connection, and opens
    // its own.
    BackupJob job(m_workstation->filePath(), folder);
    // Created only after the user agreed; as a local it lasts until the closing message has been
    // answered.
    common::ProgressWindow progress(this, QStringLiteral("バックアップ"),
                                    QStringLiteral("退避中　しばらくお待ちください。"));
    const common::JobOutcome outcome = runJob(job, at, progress.progress());
    // Matches what the job has just remembered on the workstation, so the entry shows the new
    // backup without the settings being read again.
    m_restoreSource->setText(outcome.file);
    information(QStringLiteral("退避しました。(%1)").arg(outcome.file));
}

void BackupScreen::restoreNow(const QString& folder, const QDateTime& at)
{
    // Shown once the user confirmed the restore, and until its result has been said.
    std::optional<common::ProgressWindow> progress;
    // The job calls this back while it runs. The window is created only on a yes; on a no the
    // callback returns false and progress stays empty. It holds progress by reference, which works
    // because that variable is declared before the job and outlives it.
    RestoreJob job(m_restoreSource->text(), folder, [this, &progress] {
        if (!common::prompter().ask(QStringLiteral("確認"), QStringLiteral("復元します。よろしいですか?"),
                                    common::Answers::YesNo))
            return false;
        progress.emplace(this, QStringLiteral("復元"), QStringLiteral("復元中　しばらくお待ちください。"));
        return true;
    });
    // Until the user has confirmed there is no window to ask, so the callback returns true;
    // afterwards the window's own answer is passed on.
    const common::JobOutcome outcome = runJob(job, at, [&progress](qint64 done, qint64 total) {
        return !progress || progress->report(done, total);
    });
    switch (outcome.status) {
    case common::JobOutcome::Status::Refused:
        common::prompter().error(outcome.refusalTitle, outcome.refusal);
        return;
    case common::JobOutcome::Status::Cancelled:
        // Ends without a message, and the restore source entry keeps its text.
        return;
    case common::JobOutcome::Status::Done:
        // The entry now names the copy made before the restore, so choosing "復元" again would start
        // from the data just replaced.
        m_restoreSource->setText(outcome.safetyCopy);
        information(QStringLiteral("復元しました。(事前退避：%1)").arg(outcome.safetyCopy));
        return;
    }
}

common::JobOutcome BackupScreen::runJob(common::Job& job, const QDateTime& at,
                                        const common::Progress& progress)
{
    // A connection of the job's own, closed when it ends: the screen holds none to the data database.
    const std::unique_ptr<db::Connection> data = db::Connection::open(params().connectionString);
    // The context refers to the connection and does not own it, so data has to stay in scope until
    // run returns.
    common::JobContext context{*data, params().userId, at, progress};
    return job.run(context);
}

BackupScreen* main(const common::ScreenParams& params)
{
    return common::openScreen<BackupScreen>(params);
}

} // namespace kovra::backup
