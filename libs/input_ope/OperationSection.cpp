/*
 * Lays out the operation fields in a six-column grid and carries their values between the widgets
 * and an OpeForm. Choosing a wound or ASA class is handled here, while date and procedure changes
 * are only passed on as signals, leaving the reaction to whoever listens. show() fills the widgets
 * and then refreshes the texts and the caption colour derived from them. It leaves the stoma
 * question as it is: nothing in this class calls askStoma(), so the class's user has to.
 */
#include "libs/input_ope/OperationSection.h"

#include "libs/common/Appearance.h"
#include "libs/common/CodeCombo.h"
#include "libs/common/DateField.h"
#include "libs/common/FormDate.h"
#include "libs/common/Screen.h"
#include "libs/input_ope/FormFields.h"
#include "libs/input_ope/RobotRequirement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kovra::input_ope {

namespace {

// Caption backgrounds: the stronger colour marks a field that must be answered. The robot caption
// switches between the two.
const QColor kRequired(0xDB, 0xA9, 0x01);
const QColor kOptional(0xF3, 0xE2, 0xA9);
const QString kProcedurePrompt = QStringLiteral("手術手技を選択すると説明が表示されます。");
const QString kWoundPrompt = QStringLiteral("創分類を選択すると説明が表示されます。");
const QString kAsaPrompt = QStringLiteral("ASAを選択すると説明が表示されます。");
// The same section number that the entry rules use when they look up the operation's free items.
constexpr int kOperationSection = 0;

} // namespace

// The code lists are kept by reference and read on later choices, so they must outlive this
// widget. The child widgets are given this as parent and are deleted with it by Qt.
OperationSection::OperationSection(common::Screen& screen, const CodeLists& lists,
                                   const FreeItemDefinitions& definitions)
    : QWidget(&screen)
    , m_lists(lists)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto required = [this](const char16_t* text) {
        return common::makeFieldLabel(QString::fromUtf16(text), kRequired, this);
    };
    grid->addWidget(common::makeFieldLabel(QStringLiteral("手術情報"), kOptional, this), 0, 0, 1, 6);

    m_opeDate = new common::DateField(this);
    m_opeDate->setObjectName(QStringLiteral("opeDate"));
    m_opeTime = new QLineEdit(this);
    m_opeTime->setObjectName(QStringLiteral("opeTime"));
    // Room for six digits plus a small margin. This sets the width only and does not limit how
    // much can be typed.
    m_opeTime->setFixedWidth(m_opeTime->fontMetrics().horizontalAdvance(u'0') * 6 + 10);
    auto* time = new QHBoxLayout;
    time->addWidget(m_opeTime);
    time->addWidget(new QLabel(QStringLiteral("分"), this));
    time->addStretch(1);
    m_doctor = codeCombo(QStringLiteral("doctor"), lists.doctors, this);
    grid->addWidget(required(u"手術日"), 1, 0);
    grid->addWidget(m_opeDate, 1, 1);
    grid->addWidget(required(u"手術時間"), 1, 2);
    grid->addLayout(time, 1, 3);
    grid->addWidget(required(u"執刀医"), 1, 4);
    grid->addWidget(m_doctor, 1, 5);

    // Names take one line across the row; descriptions wrap in boxes under or beside them.
    m_procedure = codeCombo(QStringLiteral("procedure"), lists.procedures, this);
    m_procedureName = shownOnlyField(QStringLiteral("procedureName"), this);
    m_procedureDefinition = descriptionBox(QStringLiteral("procedureDefinition"), 2, this);
    // The caption spans two rows because the procedure takes two: code and name above, description
    // below.
    grid->addWidget(required(u"手術手技"), 2, 0, 2, 1);
    grid->addWidget(m_procedure, 2, 1);
    grid->addWidget(m_procedureName, 2, 2, 1, 4);
    grid->addWidget(m_procedureDefinition, 3, 1, 1, 5);

    m_wound = codeCombo(QStringLiteral("wound"), lists.woundClasses, this);
    m_woundDefinition = descriptionBox(QStringLiteral("woundDefinition"), 3, this);
    grid->addWidget(required(u"創分類"), 4, 0);
    grid->addWidget(m_wound, 4, 1, Qt::AlignTop);
    grid->addWidget(m_woundDefinition, 4, 2, 1, 4);

    m_asa = codeCombo(QStringLiteral("asa"), lists.asaClasses, this);
    m_asaName = shownOnlyField(QStringLiteral("asaName"), this);
    grid->addWidget(required(u"ASA"), 5, 0);
    grid->addWidget(m_asa, 5, 1);
    grid->addWidget(m_asaName, 5, 2, 1, 4);

    m_emergency = codeCombo(QStringLiteral("emergency"), lists.emergencies, this);
    m_endoscope = codeCombo(QStringLiteral("endoscope"), lists.endoscopes, this);
    m_robot = codeCombo(QStringLiteral("robot"), lists.robots, this);
    // Starts out as optional and stays so until applyRobotRule() is called; it is kept as a member
    // so that it can be recoloured.
    m_robotLabel = common::makeFieldLabel(QStringLiteral("ロボット支援"), kOptional, this);
    m_robotLabel->setObjectName(QStringLiteral("robotLabel"));
    grid->addWidget(required(u"緊急手術"), 6, 0);
    grid->addWidget(m_emergency, 6, 1);
    grid->addWidget(required(u"内視鏡"), 6, 2);
    grid->addWidget(m_endoscope, 6, 3);
    grid->addWidget(m_robotLabel, 6, 4);
    grid->addWidget(m_robot, 6, 5);

    m_implant = codeCombo(QStringLiteral("implant"), lists.implants, this);
    m_stoma = codeCombo(QStringLiteral("stoma"), lists.stomas, this);
    grid->addWidget(required(u"埋入物"), 7, 0);
    grid->addWidget(m_implant, 7, 1);
    grid->addWidget(required(u"人工肛門造設"), 7, 2);
    grid->addWidget(m_stoma, 7, 3);

    // The odd columns hold the fields and the even ones the captions, so spare width goes to the
    // fields.
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);
    // The free items share this grid; rows 0 to 7 are taken above, so a row added there means
    // raising the 8.
    m_free = std::make_unique<FreeItemFields>(kOperationSection, definitions, lists.opeFreeLists,
                                              FreeItemFields::Colours{kRequired, kOptional}, grid, 8, this);

    // Set here so that the prompts are visible before show() is first called. The wound class has
    // no name field, so its prompt goes into the description box.
    m_procedureName->setText(kProcedurePrompt);
    m_woundDefinition->setPlainText(kWoundPrompt);
    m_asaName->setText(kAsaPrompt);

    // Choosing a date and then leaving the field emits the signal twice, so a listener has to bear
    // repeats.
    screen.on(m_opeDate, &common::DateField::dateChosen, [this] { emit operationDateModified(); });
    screen.on(m_opeDate, &common::DateField::focusLeft, [this] { emit operationDateModified(); });
    screen.on(m_procedure, &common::CodeCombo::activated, [this] { emit procedureChosen(); });
    screen.on(m_wound, &common::CodeCombo::activated, [this] { select_sou(); });
    screen.on(m_asa, &common::CodeCombo::activated, [this] { select_asa(); });
}

OperationSection::~OperationSection() = default;

// Overwrites only this section's members and leaves the rest of the form alone. Texts are taken as
// typed, without any check.
void OperationSection::read(OpeForm& form) const
{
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
    form.opeFree = m_free->values();
}

void OperationSection::show(const OpeForm& form)
{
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
    m_free->show(form.opeFree);
    // These calls read the widgets, not the form, so they have to follow the selections above; run
    // earlier, they would describe the previous record.
    applyRobotRule();
    select_sou();
    select_asa();
    showChosenProcedure();
}

QString OperationSection::operationDate() const
{
    return m_opeDate->text();
}

QString OperationSection::procedureCode() const
{
    return m_procedure->currentCode();
}

// Index 0 is the row for no choice, so the prompt returns to the name field when the choice is
// cleared. The description box has no prompt of its own.
void OperationSection::showChosenProcedure()
{
    const CodeEntry& procedure = chosenEntry(m_lists.procedures, m_procedure);
    m_procedureName->setText(m_procedure->currentIndex() > 0 ? procedure.name : kProcedurePrompt);
    m_procedureDefinition->setPlainText(procedure.description);
}

void OperationSection::select_sou()
{
    const CodeEntry& wound = chosenEntry(m_lists.woundClasses, m_wound);
    m_woundDefinition->setPlainText(m_wound->currentIndex() > 0 ? wound.description : kWoundPrompt);
}

void OperationSection::select_asa()
{
    const CodeEntry& asa = chosenEntry(m_lists.asaClasses, m_asa);
    m_asaName->setText(m_asa->currentIndex() > 0 ? asa.name : kAsaPrompt);
}

// Opening the question keeps an answer already selected, so a loaded record's answer survives.
void OperationSection::askStoma(bool asked)
{
    if (asked) {
        m_stoma->setEnabled(true);
        return;
    }
    // Emptied before it is closed, because read() also takes the code of a disabled list; a
    // leftover answer would be refused as an unneeded stoma entry.
    m_stoma->setCurrentIndex(0);
    m_stoma->setEnabled(false);
}

// Reads the date field afresh, so it must be called again after each change of the date. Only the
// caption's colour changes; the list itself stays usable either way.
void OperationSection::applyRobotRule()
{
    const bool required = robotRequired(common::parseFormDate(m_opeDate->text()));
    common::setBackground(m_robotLabel, required ? kRequired : kOptional);
}

} // namespace kovra::input_ope
