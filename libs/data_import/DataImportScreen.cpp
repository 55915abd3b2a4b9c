/*
 * Turns the radio choice and the two path entries into an ImportRequest and runs it as an
 * ImportJob behind a progress window. The constructor builds the widgets first, because the
 * remembered folders and the in-use refusal both act on them. Choosing a file leads through
 * sub_file_path to showPreview, which reads the file for the chosen kind and locks the radios once
 * there are rows to show. sub_import reads the entries again, checks the paths, asks the user and
 * runs the job. Only a completed import reaches resetAfterImport, which unlocks the kinds and
 * empties the preview.
 */
#include "libs/data_import/DataImportScreen.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Settings.h"
#include "libs/common/Appearance.h"
#include "libs/common/Clock.h"
#include "libs/common/FieldWidth.h"
#include "libs/common/InUseRefusal.h"
#include "libs/common/ProgressWindow.h"
#include "libs/common/ScreenButton.h"
#include "libs/common/ScreenCatalog.h"
#include "libs/data_import/ImportJob.h"
#include "libs/data_import/ImportPreview.h"
#include "textio/CsvReader.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace kovra::data_import {

namespace {

const QColor kCaptionColour(0xCE, 0xF6, 0xCE);
constexpr int kCaptionWidth = 110;
constexpr int kPathCharacters = 80;
constexpr int kPreviewColumnWidth = 90;

QLabel* makeCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setMargin(2);
    common::setBackground(label, kCaptionColour);
    return label;
}

} // namespace

DataImportScreen::DataImportScreen(const common::ScreenParams& params)
    : DataImportScreen(params, db::ProgramFolder::ofApplication())
{}

DataImportScreen::DataImportScreen(const common::ScreenParams& params, const db::ProgramFolder& folder)
    : Screen(params, common::catalogEntry(common::ScreenId::DataImport).frame)
    , m_folder(folder)
{
    body()->setContentsMargins(8, 4, 8, 4);
    body()->setSpacing(2);
    // Creates m_file, m_backupFolder and m_shownRows, so it has to run before the folders are
    // filled in below.
    body()->addWidget(buildChoiceArea());

    m_preview = new QTableWidget(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    // Read-only, because the import reads the file itself and an edit made here would not reach
    // it.
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_preview->horizontalHeader()->setDefaultSectionSize(kPreviewColumnWidth);
    m_preview->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_preview->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_preview->horizontalHeader()->setStretchLastSection(false);
    // Row numbers are the "Line:" numbers that the import's messages name.
    m_preview->verticalHeader()->setDefaultSectionSize(m_preview->fontMetrics().height() + 6);
    m_preview->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    body()->addWidget(m_preview, 1);
    body()->addWidget(buildButtonBar());

    // Needed only to read the two remembered folders; it is a local and closes when the
    // constructor ends. A setting that is not there becomes an empty string before it is expanded.
    db::Connection workstation(m_folder.workstationDatabase());
    m_file->setText(
        m_folder.expand(db::findPcSetting(workstation, db::pc_key::kLastImportFolder).value_or(QString())));
    m_backupFolder->setText(
        m_folder.expand(db::findPcSetting(workstation, db::pc_key::kDefFolderBackup).value_or(QString())));

    // Tested once, on a connection of its own that closes right after: every import opens its own.
    const std::unique_ptr<db::Connection> data = db::Connection::open(params.connectionString);
    // Must come after both build functions: they fill m_refusable with the two path buttons and
    // the import button. The back button is not in that list.
    common::refuseWhileInUse(*data, params.userId, frame().band, m_refusable);
}

QWidget* DataImportScreen::buildChoiceArea()
{
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->setColumnMinimumWidth(0, kCaptionWidth);

    // One group spans both rows, so exactly one of the five kinds can be chosen. Each button's id
    // is the integer value of its ImportKind, which chosenKind turns back into the kind.
    m_kinds = new QButtonGroup(area);
    const auto kindRow = [&](int row, const QString& caption, const QList<QPair<ImportKind, QString>>& kinds,
                             const QString& note) {
        grid->addWidget(makeCaption(caption, area), row, 0);
        auto* line = new QHBoxLayout;
        for (const auto& [kind, label] : kinds) {
            auto* button = new QRadioButton(label, area);
            button->setObjectName(QStringLiteral("kind%1").arg(static_cast<int>(kind)));
            m_kinds->addButton(button, static_cast<int>(kind));
            line->addWidget(button);
        }
        line->addStretch(1);
        grid->addLayout(line, row, 1);
        // The radio labels leave the note too little room for one line at this window width.
        auto* noteLabel = new QLabel(note, area);
        noteLabel->setWordWrap(true);
        QFont small = noteLabel->font();
        small.setPointSize(small.pointSize() - 1);
        noteLabel->setFont(small);
        grid->addWidget(noteLabel, row, 2);
    };
    kindRow(0, QStringLiteral("取込対象（差分）"),
            {{ImportKind::Patients, QStringLiteral("患者基本情報")},
             {ImportKind::SurgeriesWithoutRobot, QStringLiteral("手術情報(ロボット支援情報なし)")},
             {ImportKind::SurgeriesWithRobot, QStringLiteral("手術情報(ロボット支援情報あり)")}},
            QStringLiteral("※データに存在しないものは追加し、データに存在するものは更新します"));
    kindRow(1, QStringLiteral("取込対象（全件）"),
            {{ImportKind::Staff, QStringLiteral("職員マスタ")},
             {ImportKind::Pathogens, QStringLiteral("病原体マスタ")}},
            QStringLiteral("※データをすべてファイル内の内容に差し替えます"));
    // Checking one button at the start matters beyond the default: without it checkedId() would be
    // -1 and chosenKind would have no kind to return. An exclusive group does not let the user
    // uncheck the last button.
    m_kinds->button(static_cast<int>(ImportKind::Patients))->setChecked(true);

    // Builds one caption, entry and button row and returns the entry with its button, so that the
    // caller can keep the entry as a member and connect the button. It also registers the button
    // as refusable, so a further path row needs no extra step for that.
    const auto pathRow = [&](int row, const QString& caption, const QString& entryName,
                             const QString& buttonText, const QString& buttonName) {
        grid->addWidget(makeCaption(caption, area), row, 0);
        auto* entry = new QLineEdit(area);
        entry->setObjectName(entryName);
        common::fitWidthTo(entry, QString(kPathCharacters, u'x'));
        auto* button = common::makeButton(buttonText, buttonName, area);
        auto* line = new QHBoxLayout;
        line->addWidget(entry);
        line->addWidget(button);
        line->addStretch(1);
        // Spans columns 1 and 2, since a path row has no note beside it.
        grid->addLayout(line, row, 1, 1, 2);
        m_refusable << button;
        return std::pair{entry, button};
    };
    QPushButton* chooseFile = nullptr;
    QPushButton* chooseFolder = nullptr;
    std::tie(m_file, chooseFile) = pathRow(2, QStringLiteral("対象ファイル"), QStringLiteral("file"),
                                           QStringLiteral("ﾌｧｲﾙ選択"), QStringLiteral("chooseFile"));
    std::tie(m_backupFolder, chooseFolder) =
        pathRow(3, QStringLiteral("退避先"), QStringLiteral("backupFolder"), QStringLiteral("ﾌｫﾙﾀﾞ選択"),
                QStringLiteral("chooseFolder"));
    on(chooseFile, &QPushButton::clicked, [this] { sub_file_path(); });
    on(chooseFolder, &QPushButton::clicked, [this] { sub_folder_path(); });

    auto* warning = new QLabel(
        QStringLiteral("各マスタ、各コードに誤りがある場合、報告が受理されない可能性があります。"), area);
    m_shownRows = new QLabel(area);
    m_shownRows->setObjectName(QStringLiteral("shownRows"));
    auto* noteLine = new QHBoxLayout;
    noteLine->addWidget(warning);
    noteLine->addStretch(1);
    noteLine->addWidget(m_shownRows);
    grid->addLayout(noteLine, 4, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    return area;
}

QWidget* DataImportScreen::buildButtonBar()
{
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 4, 0, 0);
    auto* import = common::makeButton(QStringLiteral("取込"), QStringLiteral("import"), bar);
    auto* back = common::makeButton(QStringLiteral("前画面へ戻る"), QStringLiteral("returnButton"), bar);
    layout->addWidget(import);
    layout->addStretch(1);
    layout->addWidget(back);
    m_refusable << import;
    on(import, &QPushButton::clicked, [this] { sub_import(); });
    on(back, &QPushButton::clicked, [this] { returnStep(); });
    return bar;
}

ImportKind DataImportScreen::chosenKind() const
{
    // Dereferenced without a test: this relies on a button being checked and on every button id
    // being the value of an ImportKind.
    return *importKindOf(m_kinds->checkedId());
}

void DataImportScreen::setKindsEnabled(bool enabled)
{
    for (QAbstractButton* button : m_kinds->buttons())
        button->setEnabled(enabled);
}

// QTableWidget::clear drops items and headers but keeps the table's dimensions, so the counts are
// set to zero separately. The label goes too, as it describes the rows just removed.
void DataImportScreen::clearPreview()
{
    m_preview->clear();
    m_preview->setRowCount(0);
    m_preview->setColumnCount(0);
    m_shownRows->clear();
}

void DataImportScreen::sub_file_path()
{
    const QString current = m_file->text();
    // The entry may hold a folder or a file. With "C:/in/" the dialog starts in that folder, with
    // "C:/in/a.csv" in the file's parent "C:/in".
    const QString start = QFileInfo(current).isDir() ? current : QFileInfo(current).path();
    const QString chosen =
        common::prompter().openFile(QStringLiteral("ﾌｧｲﾙ選択"), start, QStringLiteral("Csv (*.csv)"));
    // A cancel is no error: everything stays as it was.
    if (chosen.isEmpty())
        return;
    m_file->setText(chosen);
    // The old rows go before the new file is read, because showPreview returns early for a file it
    // refuses and would otherwise leave another file's rows under the new path.
    clearPreview();
    showPreview(chosen);
}

// Passes three hurdles in order: the file can be read, its layout suits the kind, and it has rows.
// Failing one shows a message and returns before the radios are touched or the table is filled;
// the path stays in the entry.
void DataImportScreen::showPreview(const QString& file)
{
    ImportPreview preview;
    // A file the import could not read either is refused here; the kind may still change.
    try {
        preview = readPreview(file, chosenKind());
    } catch (const textio::CsvReader::Error& error) {
        common::prompter().error(QStringLiteral("エラー"), error.message());
        return;
    }
    if (preview.layoutRefusal) {
        common::prompter().error(QStringLiteral("エラー"), *preview.layoutRefusal);
        return;
    }
    if (preview.rowCount == 0) {
        common::prompter().warning(QStringLiteral("取込対象"),
                                   QStringLiteral("取込み対象の件数が０件です。"));
        return;
    }

    // The preview was read and judged for this kind, so the choice is locked from here on. Only
    // resetAfterImport enables the radios again; choosing another file does not.
    setKindsEnabled(false);
    m_preview->setColumnCount(static_cast<int>(preview.header.size()));
    m_preview->setHorizontalHeaderLabels(preview.header);
    // headRows holds just the rows to show, while rowCount counts the file's rows. The table is
    // sized by the former, the empty check and the label use the latter.
    m_preview->setRowCount(static_cast<int>(preview.headRows.size()));
    for (int row = 0; row < preview.headRows.size(); ++row) {
        const QStringList& values = preview.headRows[row];
        for (int column = 0; column < values.size(); ++column) {
            auto* item = new QTableWidgetItem(values[column]);
            item->setTextAlignment(Qt::AlignCenter);
            m_preview->setItem(row, column, item);
        }
    }
    // With 1200 rows in the file and 100 in the preview, the label says 全1,200件のうち先頭100件. When the
    // preview holds all rows the label stays empty.
    if (preview.rowCount > preview.headRows.size()) {
        const QLocale locale(QLocale::Japanese, QLocale::Japan);
        m_shownRows->setText(
            QStringLiteral("全%1件のうち先頭%2件を表示しています。")
                .arg(locale.toString(preview.rowCount), locale.toString(preview.headRows.size())));
    }
    // Comes last because repeated keys do not undo the preview: the rows stay visible and the kind
    // stays locked while the user reads the message.
    if (preview.repeatedKeys)
        common::prompter().error(QStringLiteral("エラー"),
                                 QStringLiteral("重複するデータが存在しています。"));
}

void DataImportScreen::sub_folder_path()
{
    m_backupFolder->setText(
        common::prompter().chooseFolder(QStringLiteral("ﾌｫﾙﾀﾞ選択"), m_backupFolder->text()));
}

void DataImportScreen::sub_import()
{
    // Taken from the widgets once, so the path check, the question, the job and the remembered
    // settings all work on the same values. The file comes from the entry, which can also be typed
    // into, not from the preview.
    const ImportRequest request{chosenKind(), m_file->text(), m_backupFolder->text()};
    if (const std::optional<QString> refusal = importPathRefusal(request)) {
        common::prompter().error(QStringLiteral("エラー"), *refusal);
        return;
    }
    // The question depends on the kind because the consequences differ: a whole-table kind
    // replaces everything with the file's content, the others touch only what the file lists.
    const QString question =
        replacesWholeTable(request.kind)
            ? QStringLiteral("（全件更新）ファイル内にある情報に全件差し替えます。よろしいですか?")
            : QStringLiteral("（差分更新）ファイル内にある情報のみを更新します。よろしいですか?");
    if (!common::prompter().ask(QStringLiteral("確認"), question, common::Answers::YesNo))
        return;

    // The import's own connection, closed before the screen goes on.
    const std::unique_ptr<db::Connection> data = db::Connection::open(params().connectionString);
    common::ProgressWindow progress(this, QStringLiteral("データ取込"),
                                    QStringLiteral("取込中　しばらくお待ちください。"));
    // The time is read once, before the job starts, and travels in the context with the
    // connection, the user and the progress callback.
    common::JobContext context{*data, params().userId, common::now(), progress.progress()};
    common::JobOutcome outcome;
    try {
        outcome = ImportJob(request).run(context);
    } catch (const db::DbError&) {
        throw;
    } catch (const Failure& failure) {
        // An unreadable file or a value the table can't take is the file's fault: the screen stays,
        // so that the user can choose a corrected file.
        common::prompter().error(QStringLiteral("エラー"), failure.message());
        return;
    }
    // Refused and cancelled imports return with the entries, the preview and the lock as they
    // were, so the user can try again at once.
    switch (outcome.status) {
    case common::JobOutcome::Status::Refused:
        common::prompter().error(outcome.refusalTitle, outcome.refusal);
        return;
    case common::JobOutcome::Status::Cancelled:
        common::prompter().information(QStringLiteral("情報"), QStringLiteral("取込を中止しました。"));
        return;
    case common::JobOutcome::Status::Done:
        // Stored only after a completed import, so an attempt that failed, was refused or was
        // cancelled does not change the remembered values.
        rememberImport(m_folder.workstationDatabase(), request);
        common::prompter().information(QStringLiteral("情報"), completionMessage(outcome));
        resetAfterImport(request.file);
        return;
    }
}

void DataImportScreen::resetAfterImport(const QString& importedFile)
{
    setKindsEnabled(true);
    // "C:/in/p.csv" becomes "C:/in/", from which the next file dialog starts. The chosen kind and
    // the backup folder are kept.
    m_file->setText(QFileInfo(importedFile).absolutePath() + u'/');
    clearPreview();
}

DataImportScreen* main(const common::ScreenParams& params)
{
    return common::openScreen<DataImportScreen>(params);
}

} // namespace kovra::data_import
