#include "libs/input_ope/InputOpeScreen.h"

#include "base/ProgramFolder.h"
#include "db/BusyError.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Locks.h"
#include "db/OpeColumns.h"
#include "db/Settings.h"
#include "db/Workstation.h"
#include "libs/common/Appearance.h"
#include "libs/common/Clock.h"
#include "libs/common/CodeCombo.h"
#include "libs/common/DateField.h"
#include "libs/common/FieldWidth.h"
#include "libs/common/FormDate.h"
#include "libs/common/ScreenCatalog.h"
#include "libs/common/ShowDocument.h"
#include "libs/common/WindowPosition.h"
#include "libs/common/WorkbookOutputError.h"
#include "libs/input_ope/FormFields.h"
#include "libs/input_ope/HospitalIds.h"
#include "libs/input_ope/InfectionSection.h"
#include "libs/input_ope/OpeSheetFromForm.h"
#include "libs/input_ope/OpeStore.h"
#include "libs/input_ope/OpeValidation.h"
#include "libs/input_ope/PatientLookup.h"
#include "libs/input_ope/RobotRequirement.h"
#include "libs/input_ope/StomaQuestion.h"
#include "libs/ope_sheet/OpeSheet.h"
#include "libs/ope_sheet/OpeSheetFileName.h"
#include "libs/patient_master/PatientAddOpening.h"
#include "spreadsheet/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

namespace kovra::input_ope {

namespace {

const QColor kPatientRequired(0x82, 0xFA, 0x58);
const QColor kPatientOptional(0xCE, 0xF6, 0xCE);
const QColor kOperationRequired(0xDB, 0xA9, 0x01);
const QColor kOperationOptional(0xF3, 0xE2, 0xA9);
const QString kProcedurePrompt = QStringLiteral("手術手技を選択すると説明が表示されます。");
const QString kWoundPrompt = QStringLiteral("創分類を選択すると説明が表示されます。");
const QString kAsaPrompt = QStringLiteral("ASAを選択すると説明が表示されます。");
constexpr int kOperationSection = 0;

// Another workstation kept the database past the wait; nothing was written.
QString busyMessage(const QString& action, const QString& button)
{
    return QStringLiteral("他の端末がデータを更新しているため、%1できませんでした。\n入力内容はそのままです。"
                          "しばらくしてからもう一度「%2」を押してください。")
        .arg(action, button);
}

// A caption of the patient rows: as wide as its text, so that both rows fit the window.
QLabel* patientCaption(const QString& text, const QColor& colour, QWidget* parent)
{
    QLabel* caption = common::makeFieldLabel(text, colour, parent);
    caption->setMinimumWidth(0);
    caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return caption;
}

Mode modeOf(const common::ScreenParams& params)
{
    return params.recordNo.toLongLong() > 0 ? Mode::StoredRecord : Mode::NewRecord;
}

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
        move(common::parsePosition(params.position));
    }
    m_record.opeNo = params.recordNo.toLongLong();
    m_record.opeId = params.recordId;
    m_definitions = readFreeItemDefinitions(data());
    m_lists = readCodeLists(data(), m_mode);

    buildPatientPart();
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("formScroll"));
    scroll->setFixedSize(1024, 518);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The area itself is no field: Tab goes from the discharge date straight to the operation date.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->addWidget(buildOperationPart());
    m_infection = new InfectionSection(*this, m_lists, m_definitions);
    m_infection->setParent(content);
    contentLayout->addWidget(m_infection);
    contentLayout->addStretch(1);
    scroll->setWidget(content);
    body()->setContentsMargins(0, 0, 0, 0);
    body()->addWidget(scroll);
    buildButtonBar();

    if (m_mode == Mode::NewRecord)
        m_infection->disableAllButDate();
    const HospitalIds ids = readHospitalIds(data());
    m_record.janisId = ids.janisId;
    m_record.orvenId = ids.orvenId;
    if (m_mode == Mode::StoredRecord)
        sub_initial_value();
    m_addPatient->setEnabled(m_mode == Mode::NewRecord);
    m_delete->setEnabled(m_mode == Mode::StoredRecord);
    db::locks::set_lock_on(data(), params.userId, params.userName, db::Workstation::current(), m_record.opeNo,
                           m_record.opeId, common::now());
}

InputOpeScreen::~InputOpeScreen() = default;

void InputOpeScreen::buildPatientPart()
{
    auto* part = new QVBoxLayout;
    part->setContentsMargins(8, 4, 8, 4);
    part->setSpacing(2);
    part->addWidget(common::makeFieldLabel(QStringLiteral("患者情報"), kPatientOptional, this));

    // Each field is as wide as its longest content; name and reading share what is left.
    const auto addPair = [this](QHBoxLayout* row, const char16_t* caption, const QColor& colour,
                                QWidget* field, int stretch = 0) {
        if (row->count() > 0)
            row->addSpacing(6);
        row->addWidget(patientCaption(QString::fromUtf16(caption), colour, this));
        row->addWidget(field, stretch);
    };
    m_prefCd = new QLineEdit(this);
    m_prefCd->setObjectName(QStringLiteral("prefCd"));
    const int prefCdLength = db::ope_columns::named(u"PREF_CD").length;
    m_prefCd->setMaxLength(prefCdLength);
    common::fitWidthTo(m_prefCd, QString(prefCdLength, u'0'));
    m_select = new QPushButton(QStringLiteral("選択"), this);
    m_select->setObjectName(QStringLiteral("selectPatient"));
    m_patientName = shownOnlyField(QStringLiteral("patientName"), this);
    m_patientKana = shownOnlyField(QStringLiteral("patientKana"), this);
    m_birthDate = shownOnlyField(QStringLiteral("birthDate"), this);
    common::fitWidthTo(m_birthDate, QStringLiteral("0000/00/00"));
    m_age = shownOnlyField(QStringLiteral("age"), this);
    common::fitWidthTo(m_age, QStringLiteral("000歳"));
    m_sex = shownOnlyField(QStringLiteral("sex"), this);
    common::fitWidthTo(m_sex, QStringLiteral("女性"));
    auto* first = new QHBoxLayout;
    first->setSpacing(2);
    addPair(first, u"患者ID", kPatientRequired, m_prefCd);
    first->addWidget(m_select);
    addPair(first, u"患者氏名", kPatientRequired, m_patientName, 1);
    addPair(first, u"患者名カナ", kPatientRequired, m_patientKana, 1);
    addPair(first, u"生年月日", kPatientRequired, m_birthDate);
    addPair(first, u"手術時年齢", kPatientRequired, m_age);
    addPair(first, u"性別", kPatientRequired, m_sex);
    part->addLayout(first);

    m_hospitalization = new common::DateField(this);
    m_hospitalization->setObjectName(QStringLiteral("hospitalizationDate"));
    m_ward = codeCombo(QStringLiteral("ward"), m_lists.wards, this);
    m_ward->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_discharge = new common::DateField(this);
    m_discharge->setObjectName(QStringLiteral("dischargeDate"));
    auto* second = new QHBoxLayout;
    second->setSpacing(2);
    addPair(second, u"入院日", kPatientOptional, m_hospitalization);
    addPair(second, u"病棟", kPatientRequired, m_ward);
    addPair(second, u"退院日", kPatientOptional, m_discharge);
    second->addStretch(1);
    part->addLayout(second);
    body()->addLayout(part);

    on(m_select, &QPushButton::clicked, [this] { sub_search(); });
    // Details of the patient typed over would be checked and saved with another patient's record.
    on(m_prefCd, &QLineEdit::textEdited, [this] { forgetPatient(); });
    on(m_prefCd, &QLineEdit::editingFinished, [this] {
        if (!m_patientMatchesId)
            showPatient(false);
    });
}

QWidget* InputOpeScreen::buildOperationPart()
{
    auto* part = new QWidget(this);
    auto* grid = new QGridLayout(part);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto required = [part](const char16_t* text) {
        return common::makeFieldLabel(QString::fromUtf16(text), kOperationRequired, part);
    };
    grid->addWidget(common::makeFieldLabel(QStringLiteral("手術情報"), kOperationOptional, part), 0, 0, 1, 6);

    m_opeDate = new common::DateField(part);
    m_opeDate->setObjectName(QStringLiteral("opeDate"));
    m_opeTime = new QLineEdit(part);
    m_opeTime->setObjectName(QStringLiteral("opeTime"));
    m_opeTime->setFixedWidth(m_opeTime->fontMetrics().horizontalAdvance(u'0') * 6 + 10);
    auto* time = new QHBoxLayout;
    time->addWidget(m_opeTime);
    time->addWidget(new QLabel(QStringLiteral("分"), part));
    time->addStretch(1);
    m_doctor = codeCombo(QStringLiteral("doctor"), m_lists.doctors, part);
    grid->addWidget(required(u"手術日"), 1, 0);
    grid->addWidget(m_opeDate, 1, 1);
    grid->addWidget(required(u"手術時間"), 1, 2);
    grid->addLayout(time, 1, 3);
    grid->addWidget(required(u"執刀医"), 1, 4);
    grid->addWidget(m_doctor, 1, 5);

    // Names take one line across the row; descriptions wrap in boxes under or beside them.
    m_procedure = codeCombo(QStringLiteral("procedure"), m_lists.procedures, part);
    m_procedureName = shownOnlyField(QStringLiteral("procedureName"), part);
    m_procedureDefinition = descriptionBox(QStringLiteral("procedureDefinition"), 2, part);
    grid->addWidget(required(u"手術手技"), 2, 0, 2, 1);
    grid->addWidget(m_procedure, 2, 1);
    grid->addWidget(m_procedureName, 2, 2, 1, 4);
    grid->addWidget(m_procedureDefinition, 3, 1, 1, 5);

    m_wound = codeCombo(QStringLiteral("wound"), m_lists.woundClasses, part);
    m_woundDefinition = descriptionBox(QStringLiteral("woundDefinition"), 3, part);
    grid->addWidget(required(u"創分類"), 4, 0);
    grid->addWidget(m_wound, 4, 1, Qt::AlignTop);
    grid->addWidget(m_woundDefinition, 4, 2, 1, 4);

    m_asa = codeCombo(QStringLiteral("asa"), m_lists.asaClasses, part);
    m_asaName = shownOnlyField(QStringLiteral("asaName"), part);
    grid->addWidget(required(u"ASA"), 5, 0);
    grid->addWidget(m_asa, 5, 1);
    grid->addWidget(m_asaName, 5, 2, 1, 4);

    m_emergency = codeCombo(QStringLiteral("emergency"), m_lists.emergencies, part);
    m_endoscope = codeCombo(QStringLiteral("endoscope"), m_lists.endoscopes, part);
    m_robot = codeCombo(QStringLiteral("robot"), m_lists.robots, part);
    m_robotLabel = common::makeFieldLabel(QStringLiteral("ロボット支援"), kOperationOptional, part);
    m_robotLabel->setObjectName(QStringLiteral("robotLabel"));
    grid->addWidget(required(u"緊急手術"), 6, 0);
    grid->addWidget(m_emergency, 6, 1);
    grid->addWidget(required(u"内視鏡"), 6, 2);
    grid->addWidget(m_endoscope, 6, 3);
    grid->addWidget(m_robotLabel, 6, 4);
    grid->addWidget(m_robot, 6, 5);

    m_implant = codeCombo(QStringLiteral("implant"), m_lists.implants, part);
    m_stoma = codeCombo(QStringLiteral("stoma"), m_lists.stomas, part);
    grid->addWidget(required(u"埋入物"), 7, 0);
    grid->addWidget(m_implant, 7, 1);
    grid->addWidget(required(u"人工肛門造設"), 7, 2);
    grid->addWidget(m_stoma, 7, 3);

    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);
    m_opeFree = std::make_unique<FreeItemFields>(
        kOperationSection, m_definitions, m_lists.opeFreeLists,
        FreeItemFields::Colours{kOperationRequired, kOperationOptional}, grid, 8, part);

    m_procedureName->setText(kProcedurePrompt);
    m_woundDefinition->setPlainText(kWoundPrompt);
    m_asaName->setText(kAsaPrompt);

    on(m_opeDate, &common::DateField::dateChosen, [this] { ope_date_modified(); });
    on(m_opeDate, &common::DateField::focusLeft, [this] { ope_date_modified(); });
    on(m_procedure, &common::CodeCombo::activated, [this] { select_ope(); });
    on(m_wound, &common::CodeCombo::activated, [this] { select_sou(); });
    on(m_asa, &common::CodeCombo::activated, [this] { select_asa(); });
    return part;
}

void InputOpeScreen::buildButtonBar()
{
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

OpeForm InputOpeScreen::readForm() const
{
    OpeForm form;
    form.prefCd = m_prefCd->text();
    form.patientName = m_patientName->text();
    form.patientKana = m_patientKana->text();
    form.birthDate = m_birthDate->text();
    form.age = m_age->text();
    form.sexName = m_sex->text();
    form.hospitalizationDate = m_hospitalization->text();
    form.wardCd = m_ward->currentCode();
    form.dischargeDate = m_discharge->text();
    form.opeDate = m_opeDate->text();
    form.opeTime = m_opeTime->text();
    form.doctorId = m_doctor->currentCode();
    form.opeCd = m_procedure->currentCode();
    form.woundCd = m_wound->currentCode();
    form.asaCd = m_asa->currentCode();
    form.emergencyCd = m_emergency->currentCode();
    form.endoscopeCd = m_endoscope->currentCode();
    form.robotCd = m_robot->currentCode();
    form.implantCd = m_implant->currentCode();
    form.stomaCd = m_stoma->currentCode();
    form.opeFree = m_opeFree->values();
    m_infection->read(form);
    return form;
}

void InputOpeScreen::showForm(const OpeForm& form)
{
    m_prefCd->setText(form.prefCd);
    m_patientName->setText(form.patientName);
    m_patientKana->setText(form.patientKana);
    m_birthDate->setText(form.birthDate);
    m_age->setText(form.age);
    m_sex->setText(form.sexName);
    m_hospitalization->setText(form.hospitalizationDate);
    m_ward->selectCode(form.wardCd);
    m_discharge->setText(form.dischargeDate);
    m_opeDate->setText(form.opeDate);
    m_opeTime->setText(form.opeTime);
    m_doctor->selectCode(form.doctorId);
    m_procedure->selectCode(form.opeCd);
    m_wound->selectCode(form.woundCd);
    m_asa->selectCode(form.asaCd);
    m_emergency->selectCode(form.emergencyCd);
    m_endoscope->selectCode(form.endoscopeCd);
    m_robot->selectCode(form.robotCd);
    m_implant->selectCode(form.implantCd);
    m_stoma->selectCode(form.stomaCd);
    m_opeFree->show(form.opeFree);
    m_infection->show(form);
    sub_colostomy();
    applyRobotRule();
    m_lastOpeDate = form.opeDate;
    select_sou();
    select_asa();
    const CodeEntry& procedure = chosenEntry(m_lists.procedures, m_procedure);
    m_procedureName->setText(m_procedure->currentIndex() > 0 ? procedure.name : kProcedurePrompt);
    m_procedureDefinition->setPlainText(procedure.description);
    m_patientMatchesId = true;
}

void InputOpeScreen::sub_initial_value()
{
    const std::optional<LoadedRecord> loaded = loadRecord(data(), m_record.opeNo, m_lists, m_definitions);
    if (!loaded)
        throw db::DbError(
            QStringLiteral("登録番号 %1 の手術情報がありません（他の端末で削除された可能性があります）。")
                .arg(m_record.opeNo));
    m_record = loaded->record;
    showForm(loaded->form);
    for (const LoadMessage& message : loaded->messages)
        common::prompter().error(message.title, message.text);
    showPatient(true);
    // The patient of a stored record can't be changed.
    m_prefCd->setEnabled(false);
    m_select->setEnabled(false);
}

void InputOpeScreen::sub_search()
{
    showPatient(true);
}

void InputOpeScreen::forgetPatient()
{
    for (QLineEdit* field : {m_patientName, m_patientKana, m_birthDate, m_age, m_sex})
        field->clear();
    m_patientMatchesId = false;
}

void InputOpeScreen::showPatient(bool announce)
{
    forgetPatient();
    // From here on the details shown, none for an unknown ID, are those of the ID in the field.
    m_patientMatchesId = true;
    const std::optional<PatientShown> patient = findPatient(data(), m_prefCd->text());
    if (!patient) {
        if (announce)
            common::prompter().error(QStringLiteral("入力エラー"),
                                     QStringLiteral("該当する患者情報がありません。"));
        return;
    }
    m_patientName->setText(patient->name);
    m_patientKana->setText(patient->kana);
    m_birthDate->setText(common::formatFormDate(patient->birthDate));
    m_sex->setText(patient->sexName);
    const QDate operation = common::parseFormDate(m_opeDate->text());
    if (operation.isValid() && patient->birthDate.isValid())
        m_age->setText(QString::number(ageAtOperation(patient->birthDate, operation)) + QStringLiteral("歳"));
    if (announce)
        showDuplicateMessage();
}

void InputOpeScreen::ope_date_modified()
{
    const QString text = m_opeDate->text();
    if (m_birthDate->text().isEmpty() || text.isEmpty()) {
        m_age->clear();
    } else {
        const QDate operation = common::parseFormDate(text);
        const QDate birth = common::parseFormDate(m_birthDate->text());
        if (operation.isValid() && birth.isValid())
            m_age->setText(QString::number(ageAtOperation(birth, operation)) + QStringLiteral("歳"));
    }
    if (text != m_lastOpeDate) {
        showDuplicateMessage();
        m_lastOpeDate = text;
    }
    applyRobotRule();
}

void InputOpeScreen::applyRobotRule()
{
    const bool required = robotRequired(common::parseFormDate(m_opeDate->text()));
    common::setBackground(m_robotLabel, required ? kOperationRequired : kOperationOptional);
}

void InputOpeScreen::select_ope()
{
    const CodeEntry& procedure = chosenEntry(m_lists.procedures, m_procedure);
    m_procedureName->setText(m_procedure->currentIndex() > 0 ? procedure.name : kProcedurePrompt);
    m_procedureDefinition->setPlainText(procedure.description);
    sub_colostomy();
    showDuplicateMessage();
}

void InputOpeScreen::sub_colostomy()
{
    if (stomaQuestionApplies(data(), m_procedure->currentCode())) {
        m_stoma->setEnabled(true);
        return;
    }
    m_stoma->setCurrentIndex(0);
    m_stoma->setEnabled(false);
}

void InputOpeScreen::select_sou()
{
    const CodeEntry& wound = chosenEntry(m_lists.woundClasses, m_wound);
    m_woundDefinition->setPlainText(m_wound->currentIndex() > 0 ? wound.description : kWoundPrompt);
}

void InputOpeScreen::select_asa()
{
    const CodeEntry& asa = chosenEntry(m_lists.asaClasses, m_asa);
    m_asaName->setText(m_asa->currentIndex() > 0 ? asa.name : kAsaPrompt);
}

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
    handed.position = get_top_position();
    handed.owner = this;
    patient_master::call_pref_insupd_3(this, handed);
}

void InputOpeScreen::sub_UPD()
{
    // Details typed over and not looked up again would check the record against another patient.
    if (!m_patientMatchesId)
        showPatient(false);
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
    const bool saved = changeUnlessBusy(QStringLiteral("保存"), QStringLiteral("更新"), [&] {
        if (m_mode == Mode::NewRecord)
            insertRecord(data(), form, m_definitions, m_record, common::now());
        else
            updateRecord(data(), form, m_definitions, m_record, common::now());
    });
    if (saved)
        finishAfterChange(QStringLiteral("登録が完了しました。"));
}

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
        change();
    } catch (const db::BusyError&) {
        common::prompter().error(QStringLiteral("エラー"), busyMessage(action, button));
        return false;
    }
    return true;
}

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
    clearForm();
    if (m_mode == Mode::NewRecord)
        m_infection->disableAllButDate();
    else
        sub_initial_value();
}

void InputOpeScreen::clearForm()
{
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
    const QString target = chooseWorksheetTarget(form);
    if (target.isEmpty())
        return;
    try {
        ope_sheet::writeOpeWorkbook(m_folder.file(QStringLiteral("files/") + ope_sheet::kTemplateFileName),
                                    sheetValuesOf(form, m_record, m_lists), freeItemHeadingsOf(m_definitions),
                                    target);
    } catch (const spreadsheet::Error&) {
        common::showWorkbookOutputError();
        return;
    }
    db::Connection workstation(m_folder.workstationDatabase());
    if (db::opensFinishedOutputs(workstation))
        common::showDocument(target);
    common::prompter().information(QStringLiteral("手術情報出力完了"),
                                   QStringLiteral("手術情報出力が完了しました。"));
}

QString InputOpeScreen::chooseWorksheetTarget(const OpeForm& form) const
{
    const QString folder = m_folder.file(QStringLiteral("excel"));
    QDir().mkpath(folder);
    QString target = common::prompter().saveFile(
        QStringLiteral("名前を付けて保存"),
        folder + u'/' + ope_sheet::defaultFileName(form.prefCd, form.opeDate, form.opeCd),
        QStringLiteral("Excel (*.xlsx)"));
    // The dialog's default extension.
    if (!target.isEmpty() && QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".xlsx");
    return target;
}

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

void main(const common::ScreenParams& params)
{
    common::openScreen<InputOpeScreen>(params);
}

} // namespace kovra::input_ope
