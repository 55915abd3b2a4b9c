/*
 * Builds the settings screen from three sections and a button bar, fills it from the workstation
 * and data databases, and carries out its buttons. The widgets must exist before sub_initial_value
 * fills them, and the check for other users comes after that. Whether a data database exists is
 * settled once at construction and decides whether the shared settings are loaded, checked and
 * saved. A save deals with the data place first: a relocation closes the screen and ends the
 * program without storing the other entries.
 */
#include "libs/system_setting/SystemSettingScreen.h"

#include "base/Failure.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/DataLocation.h"
#include "db/DbError.h"
#include "db/ServerAddress.h"
#include "libs/common/Appearance.h"
#include "libs/common/Clock.h"
#include "libs/common/FieldWidth.h"
#include "libs/common/InUseRefusal.h"
#include "libs/common/ProgressWindow.h"
#include "libs/common/ScreenButton.h"
#include "libs/common/ScreenCatalog.h"
#include "libs/system_setting/AccessFileSource.h"
#include "libs/system_setting/DataFolder.h"
#include "libs/system_setting/FreeItemSlot.h"
#include "libs/system_setting/LockClearing.h"
#include "libs/system_setting/PreviousGenerationImport.h"
#include "libs/system_setting/PreviousGenerationImportJob.h"
#include "libs/system_setting/SettingsStore.h"
#include "libs/system_setting/SettingsValidation.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

namespace kovra::system_setting {

namespace {

const QColor kSectionColour(0xCE, 0xF6, 0xCE);
const QColor kCaptionColour(0xE0, 0xF2, 0xF7);

// An entry as wide as `chars` characters of its kind (digits for numbers, letters for texts).
QLineEdit* makeEntry(const QString& objectName, int chars, QChar sample, QWidget* parent)
{
    auto* entry = new QLineEdit(parent);
    entry->setObjectName(objectName);
    common::fitWidthTo(entry, QString(chars, sample));
    return entry;
}

QLabel* makeBand(const QString& text, QWidget* parent)
{
    auto* band = new QLabel(text, parent);
    band->setMargin(0);
    common::setBackground(band, kSectionColour);
    return band;
}

QLabel* makeCaption(const QString& text, QWidget* parent)
{
    auto* caption = new QLabel(text, parent);
    caption->setMargin(0);
    common::setBackground(caption, kCaptionColour);
    return caption;
}

QHBoxLayout* makeRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    return row;
}

} // namespace

SystemSettingScreen::SystemSettingScreen(const common::ScreenParams& params)
    : SystemSettingScreen(params, db::ProgramFolder::ofApplication())
{}

// m_dataExists is asked for once, so the screen keeps the same mode until it closes, even if the
// data file appears or goes away meanwhile.
SystemSettingScreen::SystemSettingScreen(const common::ScreenParams& params, const db::ProgramFolder& folder)
    : Screen(params, common::catalogEntry(common::ScreenId::SystemSetting).frame)
    , m_folder(folder)
    , m_workstation(std::make_unique<db::Connection>(folder.workstationDatabase()))
    , m_dataExists(db::connection_string::defaultDataFileExists(params.connectionString))
{
    // Dense rows: the fixed window holds every field at its natural height.
    body()->setContentsMargins(3, 2, 3, 2);
    body()->setSpacing(0);
    body()->addWidget(buildWorkstationSection());
    body()->addWidget(buildSharedSection());
    body()->addWidget(buildFreeItemSection());
    body()->addStretch(1);
    body()->addWidget(buildButtonBar());
    sub_initial_value();

    // Filling the screen sets the enabled state of m_chooseFolder, which is also in m_refusable,
    // so the list is handed over only afterwards. Without a data database data() is not touched.
    if (m_dataExists)
        common::refuseWhileInUse(data(), params.userId, frame().band, m_refusable);
}

// Defined here and not in the header, which only declares db::Connection: the unique_ptr needs the
// complete type to delete it.
SystemSettingScreen::~SystemSettingScreen() = default;

QWidget* SystemSettingScreen::buildWorkstationSection()
{
    auto* area = new QWidget(this);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeBand(QStringLiteral("端末設定"), area));

    auto* folderRow = makeRow();
    folderRow->addWidget(makeCaption(QStringLiteral("データ格納先"), area));
    m_folderChoice = new QRadioButton(QStringLiteral("フォルダ"), area);
    m_folderChoice->setObjectName(QStringLiteral("folderChoice"));
    m_serverChoice = new QRadioButton(QStringLiteral("サーバー"), area);
    m_serverChoice->setObjectName(QStringLiteral("serverChoice"));
    auto* choices = new QButtonGroup(area);
    choices->addButton(m_folderChoice);
    choices->addButton(m_serverChoice);
    folderRow->addWidget(m_folderChoice);
    folderRow->addWidget(m_serverChoice);
    m_dataFolder = makeEntry(QStringLiteral("dataFolder"), 48, u'x', area);
    folderRow->addWidget(m_dataFolder);
    m_chooseFolder = common::makeButton(QStringLiteral("参照"), QStringLiteral("chooseDataFolder"), area);
    folderRow->addWidget(m_chooseFolder);
    folderRow->addStretch(1);
    layout->addLayout(folderRow);
    on(m_chooseFolder, &QPushButton::clicked, [this] { sub_folder_path(); });
    // The two choices exclude each other, so this one signal covers both directions: it fires when
    // the server is chosen and again when the folder replaces it.
    on(m_serverChoice, &QRadioButton::toggled, [this] { showDataPlaceKind(); });

    auto* countRow = makeRow();
    m_surgeryCount = new QLabel(area);
    m_surgeryCount->setObjectName(QStringLiteral("surgeryCount"));
    m_surgeryCount->setFrameShape(QFrame::Panel);
    m_surgeryCount->setFrameShadow(QFrame::Sunken);
    countRow->addWidget(m_surgeryCount);
    m_serverName = new QLabel(area);
    m_serverName->setObjectName(QStringLiteral("serverName"));
    countRow->addWidget(m_serverName);
    countRow->addStretch(1);
    layout->addLayout(countRow);
    // The builders collect in this list what must not be used while others work with the data;
    // buildButtonBar adds the save and import buttons, and the constructor passes the whole list
    // on.
    m_refusable << m_folderChoice << m_serverChoice << m_chooseFolder;
    return area;
}

QWidget* SystemSettingScreen::buildSharedSection()
{
    auto* area = new QWidget(this);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeBand(QStringLiteral("共通設定"), area));
    const auto field = [area](QHBoxLayout* row, const QString& caption, QLineEdit* entry) {
        row->addWidget(makeCaption(caption, area));
        row->addWidget(entry);
    };

    auto* nameRow = makeRow();
    m_hospitalName = makeEntry(QStringLiteral("hospitalName"), 60, u'x', area);
    field(nameRow, QStringLiteral("病院名"), m_hospitalName);
    nameRow->addStretch(1);
    layout->addLayout(nameRow);

    auto* idRow = makeRow();
    // The widths follow the longest IDs that check_input_system_setting accepts, 4 characters for
    // ORVEN and 5 for JANIS, measured with the wide letter W.
    m_orvenId = makeEntry(QStringLiteral("orvenId"), 4, u'W', area);
    m_janisId = makeEntry(QStringLiteral("janisId"), 5, u'W', area);
    m_searchLen = makeEntry(QStringLiteral("searchLen"), 5, u'0', area);
    field(idRow, QStringLiteral("ORVEN ID"), m_orvenId);
    idRow->addSpacing(12);
    field(idRow, QStringLiteral("JANIS ID"), m_janisId);
    idRow->addSpacing(12);
    field(idRow, QStringLiteral("手術検索表示件数"), m_searchLen);
    idRow->addStretch(1);
    layout->addLayout(idRow);

    auto* lengthRow = makeRow();
    m_userCdLen = makeEntry(QStringLiteral("userCdLen"), 3, u'0', area);
    m_prefCdLen = makeEntry(QStringLiteral("prefCdLen"), 3, u'0', area);
    field(lengthRow, QStringLiteral("職員CD桁数"), m_userCdLen);
    lengthRow->addSpacing(12);
    field(lengthRow, QStringLiteral("患者ID桁数"), m_prefCdLen);
    lengthRow->addStretch(1);
    layout->addLayout(lengthRow);
    return area;
}

QWidget* SystemSettingScreen::buildFreeItemSection()
{
    auto* area = new QWidget(this);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeBand(QStringLiteral("任意項目設定"), area));
    auto* halves = makeRow();
    halves->setSpacing(4);
    // The slot list holds the surgery items in its first half and the infection items in its
    // second, so half its size is also the index where the second section starts. With 10 slots,
    // for example, the left side would take 0 to 4 and the right side 5 to 9.
    const int perSection = int(freeItemSlots().size() / 2);
    // The surgery half must be built first: each half appends its rows to m_items, and m_items[i]
    // matches slot i only in this order.
    halves->addWidget(buildFreeItemHalf(QStringLiteral("手術情報"), 0));
    halves->addWidget(buildFreeItemHalf(QStringLiteral("感染情報"), perSection));
    layout->addLayout(halves);
    return area;
}

// Lays out one section as a grid and appends a FreeItemRow to m_items for each slot from firstItem
// on. Half of the slot list is taken, so firstItem has to be 0 or the middle of the list.
QWidget* SystemSettingScreen::buildFreeItemHalf(const QString& section, int firstItem)
{
    auto* half = new QWidget(this);
    auto* grid = new QGridLayout(half);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(0);
    grid->addWidget(makeCaption(section, half), 0, 0, 1, 4);
    const QString headings[] = {QStringLiteral("対象項目"), QStringLiteral("使用"), QStringLiteral("項目名"),
                                QStringLiteral("必須")};
    for (int column = 0; column < 4; ++column)
        grid->addWidget(new QLabel(headings[column], half), 1, column,
                        column == 0 ? Qt::AlignLeft : Qt::AlignCenter);

    const QList<FreeItemSlot>& itemSlots = freeItemSlots();
    for (int offset = 0; offset < int(itemSlots.size() / 2); ++offset) {
        const int item = firstItem + offset;
        const FreeItemSlot& slot = itemSlots[item];
        // Rows 0 and 1 hold the section caption and the headings, so the first item stands in row
        // 2.
        const int row = offset + 2;
        FreeItemRow widgets;
        grid->addWidget(new QLabel(slot.rowLabel, half), row, 0);
        widgets.inUse = new QCheckBox(half);
        widgets.inUse->setObjectName(QStringLiteral("use") + slot.code);
        grid->addWidget(widgets.inUse, row, 1, Qt::AlignCenter);
        widgets.name = makeEntry(QStringLiteral("name") + slot.code, 20, u'x', half);
        grid->addWidget(widgets.name, row, 2);
        // Without this choice the pointer stays null, and code that goes through m_items has to
        // test it before use.
        if (slot.hasRequired()) {
            widgets.required = new QCheckBox(half);
            widgets.required->setObjectName(QStringLiteral("required") + slot.code);
            grid->addWidget(widgets.required, row, 3, Qt::AlignCenter);
        }
        // The clicked signal comes from the user and not from setChecked, which is why
        // sub_initial_value calls change_chk_ent itself. The index is captured, not the row,
        // because m_items is still growing while the rows are built.
        on(widgets.inUse, &QCheckBox::clicked, [this, item] { change_chk_ent(item); });
        m_items.append(widgets);
    }
    return half;
}

QWidget* SystemSettingScreen::buildButtonBar()
{
    auto* bar = new QWidget(this);
    auto* layout = makeRow();
    bar->setLayout(layout);
    auto* update = common::makeButton(QStringLiteral("更新"), QStringLiteral("update"), bar);
    m_clearLocks = common::makeButton(QStringLiteral("排他情報強制削除"), QStringLiteral("clearLocks"), bar);
    m_importVer3 =
        common::makeButton(QStringLiteral("Ver3からのデータ取込"), QStringLiteral("importVer3"), bar);
    auto* back = common::makeButton(QStringLiteral("前画面へ戻る"), QStringLiteral("returnButton"), bar);
    layout->addWidget(update);
    layout->addWidget(m_clearLocks);
    layout->addWidget(m_importVer3);
    layout->addStretch(1);
    layout->addWidget(back);
    // Only the built-in administrator may clear other users' locks.
    m_clearLocks->setVisible(params().userId == QStringLiteral("system"));
    // Not refused with the others: a lock left behind by a crashed workstation is what it clears.
    m_refusable << update << m_importVer3;
    on(update, &QPushButton::clicked, [this] { sub_UPD(); });
    on(m_clearLocks, &QPushButton::clicked, [this] { sub_DELETE_haita(); });
    on(m_importVer3, &QPushButton::clicked, [this] { sub_IMPORT(); });
    on(back, &QPushButton::clicked, [this] { returnStep(); });
    return bar;
}

// Rolls back whatever is still open on the workstation database before closing it, then lets the
// base class close its own connections. The pointer is empty afterwards, so a second call does
// nothing here, but storedDataPlace can no longer be asked.
void SystemSettingScreen::closeConnections()
{
    if (m_workstation)
        m_workstation->rollbackAndClose();
    m_workstation.reset();
    Screen::closeConnections();
}

void SystemSettingScreen::sub_initial_value()
{
    // Ticks everything as a starting state. It stays visible when there is no data database;
    // otherwise the stored values replace it below.
    for (const FreeItemRow& row : m_items) {
        row.inUse->setChecked(true);
        if (row.required)
            row.required->setChecked(true);
    }
    // The data place comes from the workstation database, so it is shown before the early return
    // for a missing data database.
    showDataPlace(storedDataPlace(*m_workstation, m_folder));
    if (!m_dataExists) {
        disableWithoutData();
        return;
    }

    m_surgeryCount->setText(QStringLiteral("手術情報：%1件").arg(countSurgeries(data())));
    const SystemSettings settings = readSystemSettings(data());
    m_hospitalName->setText(settings.hospitalName);
    m_orvenId->setText(settings.orvenId);
    m_janisId->setText(settings.janisId);
    m_searchLen->setText(settings.searchLen);
    m_userCdLen->setText(settings.userCdLen);
    m_prefCdLen->setText(settings.prefCdLen);
    for (int item = 0; item < m_items.size(); ++item) {
        const FreeItemRow& row = m_items[item];
        // readSystemSettings returns an entry for each slot, in the order in which m_items was
        // filled, so one index serves both lists.
        const FreeItemSetting& setting = settings.items[item];
        row.inUse->setChecked(setting.inUse);
        row.name->setText(setting.name);
        if (row.required)
            row.required->setChecked(setting.required);
        // setChecked does not send clicked, so the name and "必須" have to be brought in line with
        // the loaded state by hand.
        change_chk_ent(item);
    }
}

// Leaves the data place and "更新" usable, so that another place can be entered and confirmed. The
// lock and import buttons are disabled because their handlers use data() without testing
// m_dataExists.
void SystemSettingScreen::disableWithoutData()
{
    for (QWidget* field : {m_hospitalName, m_orvenId, m_janisId, m_userCdLen, m_prefCdLen})
        field->setEnabled(false);
    for (const FreeItemRow& row : m_items) {
        row.inUse->setEnabled(false);
        row.name->setEnabled(false);
        if (row.required)
            row.required->setEnabled(false);
    }
    m_clearLocks->setEnabled(false);
    m_importVer3->setEnabled(false);
}

// Disabling a field keeps its content: enteredSettings still reads the name and the tick of an
// item not in use, and the save stores them. That is also why an unused item has to keep a name.
void SystemSettingScreen::change_chk_ent(int item)
{
    const FreeItemRow& row = m_items[item];
    const bool inUse = row.inUse->isChecked();
    row.name->setEnabled(inUse);
    if (row.required)
        row.required->setEnabled(inUse);
}

SystemSettings SystemSettingScreen::enteredSettings() const
{
    // Filled by position, so this order must follow the fields of SystemSettings. All six are
    // texts, and swapping two of them, such as the ORVEN and JANIS IDs, would still compile.
    SystemSettings settings{m_hospitalName->text(),
                            m_orvenId->text(),
                            m_janisId->text(),
                            m_searchLen->text(),
                            m_userCdLen->text(),
                            m_prefCdLen->text(),
                            {}};
    // Appended in slot order, because update_system_setting_data finds the slot by position. A row
    // without a "必須" box counts as not required.
    for (const FreeItemRow& row : m_items)
        settings.items.append(
            {row.inUse->isChecked(), row.name->text(), row.required && row.required->isChecked()});
    return settings;
}

void SystemSettingScreen::showDataPlace(const DataPlace& place)
{
    (place.kind == DataPlace::Kind::Server ? m_serverChoice : m_folderChoice)->setChecked(true);
    m_dataFolder->setText(place.text);
    // Shows the beginning of a long path or connection string; setText leaves the cursor at the
    // end.
    m_dataFolder->setCursorPosition(0);
    // Called directly because toggled is sent only on a change: when a folder is shown on a fresh
    // screen, m_serverChoice was already unchecked and sends nothing.
    showDataPlaceKind();
}

void SystemSettingScreen::showDataPlaceKind()
{
    const bool server = m_serverChoice->isChecked();
    // A folder is chosen with "参照"; a server is typed as its connection string.
    m_chooseFolder->setEnabled(!server);
    m_dataFolder->setPlaceholderText(
        server ? QStringLiteral("DRIVER={PostgreSQL};SERVER=ホスト;PORT=5432;DATABASE=kovra;UID=利用者;")
               : QString());
    // The label names the stored place, not the one being entered, so switching the choice back
    // and forth does not alter it.
    const DataPlace stored = storedDataPlace(*m_workstation, m_folder);
    m_serverName->setText(stored.kind == DataPlace::Kind::Server
                              ? QStringLiteral("接続先：") +
                                    db::ServerAddress::parse(stored.text).displayName()
                              : QString());
}

void SystemSettingScreen::sub_folder_path()
{
    const QString chosen =
        common::prompter().chooseFolder(QStringLiteral("データ格納先"), m_dataFolder->text());
    // An empty answer means no folder was chosen and leaves the entry as it was. Otherwise
    // "D:/data" is entered as "D:/data/".
    if (!chosen.isEmpty())
        m_dataFolder->setText(chosen + QStringLiteral("/"));
}

// Runs in three steps: the data place, the checks, then the confirmed save. Each step can end the
// method, and only an unchanged data place leads on to the other two.
void SystemSettingScreen::sub_UPD()
{
    // update_dir gets its dialogs as a function: it shows the notice first and then hands back the
    // answer to the OK or Cancel question.
    const DataFolderOutcome folderStep = update_dir(
        *m_workstation, m_folder, enteredDataPlace(), [](const QString& notice, const QString& question) {
            common::prompter().information(QStringLiteral("情報"), notice);
            return common::prompter().ask(QStringLiteral("確認"), question, common::Answers::OkCancel);
        });
    switch (folderStep.status) {
    case DataFolderOutcome::Status::Stopped:
        common::prompter().error(folderStep.refusalTitle, folderStep.refusal);
        return;
    case DataFolderOutcome::Status::Relocated:
        // The other entries on the screen are neither checked nor stored on this path.
        endAfterRelocation(folderStep.connectionString);
        return;
    case DataFolderOutcome::Status::Unchanged:
        break;
    }

    const SystemSettings settings = enteredSettings();
    // Without a data database the shared entries were never filled and could not pass the checks,
    // so both the checks and the write further down are left out.
    if (m_dataExists) {
        if (const std::optional<QString> refusal = check_input_system_setting(settings)) {
            common::prompter().error(QStringLiteral("入力エラー"), *refusal);
            return;
        }
    }
    if (!common::prompter().ask(QStringLiteral("確認"),
                                QStringLiteral("入力情報を保存します。よろしいですか？"),
                                common::Answers::YesNo))
        return;
    // If the save throws, neither the message of success nor the closing is reached, and the
    // entries stay on the screen.
    if (m_dataExists)
        update_system_setting_data(data(), settings);
    common::prompter().information(QStringLiteral("情報"), QStringLiteral("登録が完了しました。"));
    closeScreen();
}

// Blanks around a typed or pasted path or connection string are dropped; those inside it are kept.
DataPlace SystemSettingScreen::enteredDataPlace() const
{
    return {m_serverChoice->isChecked() ? DataPlace::Kind::Server : DataPlace::Kind::Folder,
            m_dataFolder->text().trimmed()};
}

void SystemSettingScreen::endAfterRelocation(const QString& connectionString)
{
    // The present data database is handed over only if there is one; with m_dataExists false,
    // data() must not be called and a null pointer stands for it.
    recordRelocationLogout(m_dataExists ? &data() : nullptr, connectionString, params().userId,
                           common::now());
    // Must be set before closeScreen, since afterClose reads it to choose between returning to the
    // menu and ending the program.
    m_relocated = true;
    closeScreen();
}

void SystemSettingScreen::afterClose()
{
    if (!m_relocated) {
        Screen::afterClose();
        return;
    }
    // The new place takes effect at the next start: the menu goes and the program ends.
    if (QWidget* menu = params().parent)
        menu->deleteLater();
    // This only tells the event loop to return with code 0; the call itself comes back, and the
    // program ends once control has left the handlers.
    QCoreApplication::exit(0);
}

// One LockClearing serves the whole exchange: it tells whether there is anything to clear, words
// the question and, after a yes, does the clearing. Without a yes nothing is removed.
void SystemSettingScreen::sub_DELETE_haita()
{
    LockClearing clearing(data());
    if (clearing.nothingToClear()) {
        common::prompter().information(QStringLiteral("情報"), LockClearing::kNothingToClearMessage);
        return;
    }
    if (!common::prompter().ask(QStringLiteral("確認"), clearing.question(), common::Answers::YesNo))
        return;
    // The clearing runs while the argument is evaluated, so the locks have been dealt with by the
    // time its result is shown.
    common::prompter().information(QStringLiteral("情報"), clearing.clear());
}

// Asks for confirmation and for the old file, then runs the import job with a progress window.
// Every outcome except a completed import leaves the screen open, unless a database error is
// passed on to the caller.
void SystemSettingScreen::sub_IMPORT()
{
    if (!common::prompter().ask(QStringLiteral("確認"),
                                QStringLiteral("登録情報が上書きされますが、実行しますか？"),
                                common::Answers::YesNo))
        return;
    const QString oldFile = common::prompter().openFile(QStringLiteral("ﾌｧｲﾙ選択"), m_folder.path(),
                                                        QStringLiteral("Mdb (*.mdb)"));
    // Closing the file dialog without a choice gives an empty name and gets the same message as a
    // file with an unsuitable name.
    if (oldFile.isEmpty() || !isPreviousGenerationFileName(oldFile)) {
        common::prompter().error(QStringLiteral("エラー"), QStringLiteral("対象ファイルを選択して下さい。"));
        return;
    }

    // A local object declared before the context, so it outlives the job that reports its progress
    // through it.
    common::ProgressWindow progress(this, QStringLiteral("Ver3からのデータ取込"),
                                    QStringLiteral("取込中　しばらくお待ちください。"));
    common::JobContext context{data(), params().userId, common::now(), progress.progress(),
                               db::data_location::backupFolder(*m_workstation, m_folder)};
    common::JobOutcome outcome;
    try {
        outcome = PreviousGenerationImportJob(openPreviousGenerationFile(oldFile)).run(context);
    } catch (const db::DbError&) {
        // Handlers are tried in order, so a database error is passed on here before the general
        // handler below could take it for a fault of the chosen file.
        throw;
    } catch (const Failure& failure) {
        // A file that is not the old database, or holds a value the new tables can't take, is the
        // file's fault: nothing was stored and the screen stays for another choice.
        common::prompter().error(QStringLiteral("エラー"), failure.message());
        return;
    }
    switch (outcome.status) {
    case common::JobOutcome::Status::Refused:
        common::prompter().error(outcome.refusalTitle, outcome.refusal);
        return;
    case common::JobOutcome::Status::Cancelled:
        common::prompter().information(QStringLiteral("情報"), QStringLiteral("取込を中止しました。"));
        return;
    case common::JobOutcome::Status::Done:
        common::prompter().information(QStringLiteral("情報"),
                                       QStringLiteral("Ver3のデータ取込が完了しました。"));
        // Closing also discards the entries read before the import, so they can no longer be saved
        // over the new data.
        closeScreen();
        return;
    }
}

// Virtual so that a derived screen can supply another OldSource; the import job takes over
// whatever is returned.
std::unique_ptr<OldSource> SystemSettingScreen::openPreviousGenerationFile(const QString& path) const
{
    return std::make_unique<AccessFileSource>(path);
}

// An ordinary function inside the namespace, not the entry point of the program.
SystemSettingScreen* main(const common::ScreenParams& params)
{
    return common::openScreen<SystemSettingScreen>(params);
}

} // namespace kovra::system_setting
