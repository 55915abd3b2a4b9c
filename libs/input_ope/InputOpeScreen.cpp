/*
 * Runs the surgery record screen from opening a new or stored record to saving, deleting or
 * writing it to a workbook. The mode is settled once from the record number and then decides which
 * buttons work, whether saving inserts or updates, and what cancelling brings back. The entries
 * live in the patient, operation and infection sections; readForm gathers them into an OpeForm and
 * showForm spreads one over them, while m_record carries what goes with the form, such as the
 * record number and hospital IDs. Opening sets a lock, which is given up after a finished save or
 * delete or when the return is confirmed.
 */
#include "libs/input_ope/InputOpeScreen.h"

#include "base/ProgramFolder.h"
#include "db/BusyError.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Locks.h"
#include "db/Workstation.h"
#include "libs/common/Clock.h"
#include "libs/common/FormDate.h"
#include "libs/common/OutputFileChoice.h"
#include "libs/common/ScreenCatalog.h"
#include "libs/common/ShowDocument.h"
#include "libs/common/WindowPosition.h"
#include "libs/common/WorkbookOutputError.h"
#include "libs/input_ope/HospitalIds.h"
#include "libs/input_ope/InfectionSection.h"
#include "libs/input_ope/OpeSheetFromForm.h"
#include "libs/input_ope/OpeStore.h"
#include "libs/input_ope/OpeValidation.h"
#include "libs/input_ope/OperationSection.h"
#include "libs/input_ope/PatientLookup.h"
#include "libs/input_ope/PatientSection.h"
#include "libs/input_ope/RecordWorksheetJob.h"
#include "libs/input_ope/StomaQuestion.h"
#include "libs/ope_sheet/OpeSheetFileName.h"
#include "libs/patient_master/PatientAddOpening.h"
#include "spreadsheet/Error.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>

namespace kovra::input_ope {

namespace {

// Another workstation kept the database past the wait; nothing was written.
QString busyMessage(const QString& action, const QString& button)
{
    // The action fills %1 and the button caption fills %2, because the two can differ: saving
    // passes "保存" and "更新".
    return QStringLiteral("他の端末がデータを更新しているため、%1できませんでした。\n入力内容はそのままです。"
                          "しばらくしてからもう一度「%2」を押してください。")
        .arg(action, button);
}

// Text that is empty or not a number converts to 0 and so means a new record: "15" opens a stored
// one, "0" and "-3" do not.
Mode modeOf(const common::ScreenParams& params)
{
    return params.recordNo.toLongLong() > 0 ? Mode::StoredRecord : Mode::NewRecord;
}

// The base class needs its frame before m_mode exists, so the mode is passed in rather than read
// from the member. A stored record gets its own return question; a new one keeps the catalogue's.
common::ScreenFrame frameFor(Mode mode)
{
    common::ScreenFrame frame = common::catalogEntry(common::ScreenId::InputOpe).frame;
    if (mode == Mode::StoredRecord)
        frame.returnQuestion = QStringLiteral("前の画面へ戻ります。よろしいですか？");
    return frame;
}

} // namespace

InputOpeScreen::InputOpeScreen(const common::ScreenParams& params)
    : InputOpeScreen(params, db::ProgramFolder::ofApplication())
{}

InputOpeScreen::InputOpeScreen(const common::ScreenParams& params, const db::ProgramFolder& folder)
    : Screen(params, frameFor(modeOf(params)))
    , m_folder(folder)
    , m_mode(modeOf(params))
{
    if (params.owner) {
        // A stored record opened by another screen is that screen's modal child.
        setParent(params.owner, Qt::Window);
        setWindowModality(Qt::WindowModal);
        // The move comes after setParent, which puts a widget at (0, 0) of its new parent and
        // would undo an earlier position.
        move(common::parsePosition(params.position));
    }
    m_record.opeNo = params.recordNo.toLongLong();
    m_record.opeId = params.recordId;
    // Definitions and lists must be filled before the sections are created: the sections build
    // their fields from them, and the infection section goes on using m_lists by reference.
    m_definitions = readFreeItemDefinitions(data());
    m_lists = readCodeLists(data(), m_mode);

    m_patient = new PatientSection(*this, m_lists);
    body()->addWidget(m_patient);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("formScroll"));
    scroll->setFixedSize(1024, 518);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The area itself is no field: Tab goes from the discharge date straight to the operation date.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The content follows the width of the visible area; with the horizontal scroll bar off,
    // anything wider could not be scrolled into view.
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* contentLayout = new QVBoxLayout(content);
    m_operation = new OperationSection(*this, m_lists, m_definitions);
    contentLayout->addWidget(m_operation);
    m_infection = new InfectionSection(*this, m_lists, m_definitions);
    // The section makes itself a child of the screen, so it is moved into the scrolled content
    // here.
    m_infection->setParent(content);
    contentLayout->addWidget(m_infection);
    contentLayout->addStretch(1);
    scroll->setWidget(content);
    body()->setContentsMargins(0, 0, 0, 0);
    body()->addWidget(scroll);
    buildButtonBar();
    on(m_patient, &PatientSection::patientChosen, [this] { sub_search(); });
    // Leaving a typed ID refreshes the details silently, while choosing a patient also reports a
    // missing patient or a duplicate.
    on(m_patient, &PatientSection::typedIdLeft, [this] { showPatient(false); });
    on(m_operation, &OperationSection::operationDateModified, [this] { ope_date_modified(); });
    on(m_operation, &OperationSection::procedureChosen, [this] { select_ope(); });

    if (m_mode == Mode::NewRecord)
        m_infection->disableAllButDate();
    // The IDs from the settings go in before a stored record is loaded, because sub_initial_value
    // replaces m_record as a whole. In the other order they would overwrite what was loaded.
    const HospitalIds ids = readHospitalIds(data());
    m_record.janisId = ids.janisId;
    m_record.orvenId = ids.orvenId;
    if (m_mode == Mode::StoredRecord)
        sub_initial_value();
    m_addPatient->setEnabled(m_mode == Mode::NewRecord);
    m_delete->setEnabled(m_mode == Mode::StoredRecord);
    // The lock is set last: if the stored record is gone, sub_initial_value throws out of the
    // constructor before a lock is written.
    db::locks::set_lock_on(data(), params.userId, params.userName, db::Workstation::current(), m_record.opeNo,
                           m_record.opeId, common::now());
}

InputOpeScreen::~InputOpeScreen() = default;

void InputOpeScreen::buildButtonBar()
{
    // The bar has no parent yet; the body takes it over in addLayout below.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    const auto button = [this, bar](const char16_t* caption, const char* objectName) {
        auto* created = new QPushButton(QString::fromUtf16(caption), this);
        created->setObjectName(QString::fromLatin1(objectName));
        bar->addWidget(created);
        return created;
    };
    QPushButton* definition = button(u"SSI定義", "definitionButton");
    m_addPatient = button(u"患者追加", "addPatientButton");
    bar->addStretch(1);
    m_save = button(u"更新", "saveButton");
    m_delete = button(u"削除", "deleteButton");
    m_cancel = button(u"取消", "cancelButton");
    m_output = button(u"出力", "outputButton");
    bar->addStretch(1);
    QPushButton* back = button(u"前画面へ戻る", "returnButton");
    body()->addLayout(bar);

    on(definition, &QPushButton::clicked, [this] { sub_teigi_open(); });
    on(m_addPatient, &QPushButton::clicked, [this] { sub_Add_pref(); });
    on(m_save, &QPushButton::clicked, [this] { sub_UPD(); });
    on(m_delete, &QPushButton::clicked, [this] { sub_DEL(); });
    on(m_cancel, &QPushButton::clicked, [this] { sub_Cancel(); });
    on(m_output, &QPushButton::clicked, [this] { sub_open_excel(); });
    on(back, &QPushButton::clicked, [this] { returnStep(); });
}

// Reads the fields afresh on each call, so checks, saving and output see the entries as they stand
// at that moment, unsaved changes included.
OpeForm InputOpeScreen::readForm() const
{
    OpeForm form;
    m_patient->read(form);
    m_operation->read(form);
    m_infection->read(form);
    return form;
}

void InputOpeScreen::showForm(const OpeForm& form)
{
    m_patient->show(form);
    m_operation->show(form);
    m_infection->show(form);
    // The stoma question depends on the procedure code, so the operation section must already show
    // the form.
    sub_colostomy();
    // Remembering the date just shown keeps a later date signal with the same text from repeating
    // the duplicate check.
    m_lastOpeDate = form.opeDate;
}

// Loads the stored record and shows it, both on opening and after cancelling. It throws if the
// record no longer exists.
void InputOpeScreen::sub_initial_value()
{
    const std::optional<LoadedRecord> loaded = loadRecord(data(), m_record.opeNo, m_lists, m_definitions);
    if (!loaded)
        throw db::DbError(
            QStringLiteral("登録番号 %1 の手術情報がありません（他の端末で削除された可能性があります）。")
                .arg(m_record.opeNo));
    // The record is replaced before showPatient runs, because the duplicate check there is given
    // m_record along with the form.
    m_record = loaded->record;
    showForm(loaded->form);
    for (const LoadMessage& message : loaded->messages)
        common::prompter().error(message.title, message.text);
    showPatient(true);
    m_patient->fixPatient();
}

void InputOpeScreen::sub_search()
{
    showPatient(true);
}

// The section receives the result of the lookup even when no patient was found. The announce flag
// decides only about the messages, and the duplicate check is left out when there is no patient.
void InputOpeScreen::showPatient(bool announce)
{
    const std::optional<PatientShown> patient = findPatient(data(), m_patient->patientId());
    m_patient->showPatient(patient, common::parseFormDate(m_operation->operationDate()));
    if (!patient) {
        if (announce)
            common::prompter().error(QStringLiteral("入力エラー"),
                                     QStringLiteral("該当する患者情報がありません。"));
        return;
    }
    if (announce)
        showDuplicateMessage();
}

void InputOpeScreen::ope_date_modified()
{
    const QString text = m_operation->operationDate();
    m_patient->operationDateModified(text);
    // The check runs only when the text differs from the last one seen, so leaving the field
    // unchanged brings up no second message. The robot rule below is applied either way.
    if (text != m_lastOpeDate) {
        showDuplicateMessage();
        m_lastOpeDate = text;
    }
    m_operation->applyRobotRule();
}

// The duplicate check comes last, so that its message appears when the form already shows the
// chosen procedure and its stoma question.
void InputOpeScreen::select_ope()
{
    m_operation->showChosenProcedure();
    sub_colostomy();
    showDuplicateMessage();
}

void InputOpeScreen::sub_colostomy()
{
    m_operation->askStoma(stomaQuestionApplies(data(), m_operation->procedureCode()));
}

// A false result means a duplicate. This only informs the user and stops nothing; the checks that
// can refuse a save are made in sub_UPD.
void InputOpeScreen::showDuplicateMessage()
{
    if (!check_duplicate(data(), readForm(), m_record))
        common::prompter().error(kDuplicateTitle, kDuplicateMessage);
}

void InputOpeScreen::sub_teigi_open()
{
    common::showDocument(m_folder.file(QStringLiteral("files/SSI定義.htm")));
}

void InputOpeScreen::sub_Add_pref()
{
    // The new patient's ID is not copied into the form; the user types it and presses "選択".
    common::ScreenParams handed = params();
    // The parameters were copied, so setting the position and owner for the patient screen leaves
    // this screen's own untouched.
    handed.position = get_top_position();
    handed.owner = this;
    patient_master::call_pref_insupd_3(this, handed);
}

void InputOpeScreen::sub_UPD()
{
    // Details typed over and not looked up again would check the record against another patient.
    if (!m_patient->matchesId())
        showPatient(false);
    // The same snapshot is checked and then stored, so what is written is what passed the check,
    // whatever happens to the fields while the question is open.
    const OpeForm form = readForm();
    if (const std::optional<ValidationFailure> failure =
            check_input_ope(data(), form, m_definitions, m_record)) {
        common::prompter().error(failure->title, failure->message);
        return;
    }
    if (!common::prompter().ask(QStringLiteral("確認"),
                                QStringLiteral("入力情報を保存します。よろしいですか？"),
                                common::Answers::YesNo))
        return;
    // A refused write returns false, and the screen then stays open with its entries and its lock,
    // ready for another try.
    const bool saved = changeUnlessBusy(QStringLiteral("保存"), QStringLiteral("更新"), [&] {
        if (m_mode == Mode::NewRecord)
            insertRecord(data(), form, m_definitions, m_record, common::now());
        else
            updateRecord(data(), form, m_definitions, m_record, common::now());
    });
    if (saved)
        finishAfterChange(QStringLiteral("登録が完了しました。"));
}

// Needs nothing but the record number, which is above 0 here because the delete button is enabled
// for stored records only.
void InputOpeScreen::sub_DEL()
{
    if (!common::prompter().ask(QStringLiteral("確認"),
                                QStringLiteral("表示されている情報を削除します。よろしいですか？"),
                                common::Answers::YesNo))
        return;
    if (changeUnlessBusy(QStringLiteral("削除"), QStringLiteral("削除"),
                         [&] { deleteRecord(data(), m_record.opeNo); }))
        finishAfterChange(QStringLiteral("削除が完了しました。"));
}

bool InputOpeScreen::changeUnlessBusy(const QString& action, const QString& button,
                                      const std::function<void()>& change)
{
    // Only the write itself: once it has committed, repeating the action would write it twice.
    try {
        // Only BusyError is turned into a message and a false result; any other exception passes
        // through to the caller.
        change();
    } catch (const db::BusyError&) {
        common::prompter().error(QStringLiteral("エラー"), busyMessage(action, button));
        return false;
    }
    return true;
}

// Called only after a successful write. The lock is given up before the screen closes, so the
// record is not left locked behind it.
void InputOpeScreen::finishAfterChange(const QString& done)
{
    common::prompter().information(QStringLiteral("情報"), done);
    db::locks::del_lock_on(data(), params().userId);
    closeScreen();
}

void InputOpeScreen::sub_Cancel()
{
    if (!common::prompter().ask(QStringLiteral("確認"),
                                QStringLiteral("入力内容をクリアします。よろしいですか？"),
                                common::Answers::YesNo))
        return;
    // Both modes start from an empty form. A new record stays empty with its infection section
    // closed, while a stored one is read from the database again, which drops the unsaved changes.
    clearForm();
    if (m_mode == Mode::NewRecord)
        m_infection->disableAllButDate();
    else
        sub_initial_value();
}

void InputOpeScreen::clearForm()
{
    // Showing a default form also resets m_lastOpeDate to empty, so the next operation date
    // entered counts as changed and is checked for duplicates.
    showForm(OpeForm{});
    m_infection->sub_Crea_kansen();
}

void InputOpeScreen::sub_open_excel()
{
    // The sheet is named after the record number, which only a stored record has.
    if (m_mode == Mode::NewRecord) {
        common::prompter().warning(QStringLiteral("警告"), QStringLiteral("未登録のため出力できません"));
        return;
    }
    if (!common::prompter().ask(QStringLiteral("確認"), QStringLiteral("出力します。よろしいですか?"),
                                common::Answers::YesNo))
        return;
    // As shown, unsaved changes included; the record itself stays as it is.
    const OpeForm form = readForm();
    // The suggested file name is built from the form as shown, so an unsaved change of patient,
    // date or procedure already appears in it.
    const QString target = common::chooseOutputFile(
        m_folder, QStringLiteral("excel"), ope_sheet::defaultFileName(form.prefCd, form.opeDate, form.opeCd),
        common::kWorkbookFile);
    // An empty path means that no file was chosen, and the output ends without a message.
    if (target.isEmpty())
        return;
    RecordWorksheetJob job(
        m_folder, {sheetValuesOf(form, m_record, m_lists), freeItemHeadingsOf(m_definitions), target});
    common::JobContext context{data(), params().userId, common::now()};
    // Workbook errors are reported here and leave the screen open; the finished file is shown only
    // when the job ran through.
    try {
        job.run(context);
    } catch (const spreadsheet::Error&) {
        common::showWorkbookOutputError();
        return;
    }
    common::showFinishedOutput(m_folder, target);
    common::prompter().information(QStringLiteral("手術情報出力完了"),
                                   QStringLiteral("手術情報出力が完了しました。"));
}

// Gives up the lock when the user leaves by returning; after a save or delete, finishAfterChange
// does this instead.
void InputOpeScreen::returnConfirmed()
{
    db::locks::del_lock_on(data(), params().userId);
}

void InputOpeScreen::afterClose()
{
    // A stored record returns to the screen that opened it; only a new record brings the menu back.
    if (m_mode == Mode::NewRecord)
        Screen::afterClose();
}

// Opens the screen for the given parameters; their record number decides between a new and a
// stored record.
void main(const common::ScreenParams& params)
{
    common::openScreen<InputOpeScreen>(params);
}

} // namespace kovra::input_ope
