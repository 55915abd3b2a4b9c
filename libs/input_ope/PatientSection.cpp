/*
 * Builds the two rows of patient fields and carries their texts to and from an OpeForm. The
 * section runs no query itself: it signals that a patient was chosen or that a typed-over ID was
 * left, and takes the result back through showPatient. m_matchesId links the two directions:
 * typing in the ID field empties the details and drops the flag, show and showPatient set it
 * again. The age is derived from the birth and operation dates, so operationDateModified has to be
 * called when the latter changes.
 */
#include "libs/input_ope/PatientSection.h"

#include "db/OpeColumns.h"
#include "libs/common/Appearance.h"
#include "libs/common/CodeCombo.h"
#include "libs/common/DateField.h"
#include "libs/common/FieldWidth.h"
#include "libs/common/FormDate.h"
#include "libs/common/Screen.h"
#include "libs/input_ope/FormFields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovra::input_ope {

namespace {

const QColor kRequired(0x82, 0xFA, 0x58);
const QColor kOptional(0xCE, 0xF6, 0xCE);

// A caption of the patient rows: as wide as its text, so that both rows fit the window.
QLabel* patientCaption(const QString& text, const QColor& colour, QWidget* parent)
{
    QLabel* caption = common::makeFieldLabel(text, colour, parent);
    // Lifts any minimum width the label came with; together with the fixed policy below, the
    // caption stays at its size hint and leaves spare width to the fields.
    caption->setMinimumWidth(0);
    caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return caption;
}

QString ageText(const QDate& birth, const QDate& operation)
{
    // The suffix is part of the field's text, so read() puts it into the form too, for example
    // "64歳".
    return QString::number(ageAtOperation(birth, operation)) + QStringLiteral("歳");
}

} // namespace

PatientSection::PatientSection(common::Screen& screen, const CodeLists& lists)
    : QWidget(&screen)
{
    auto* part = new QVBoxLayout(this);
    part->setContentsMargins(8, 4, 8, 4);
    part->setSpacing(2);
    part->addWidget(common::makeFieldLabel(QStringLiteral("患者情報"), kOptional, this));

    // Each field is as wide as its longest content; name and reading share what is left.
    const auto addPair = [this](QHBoxLayout* row, const char16_t* caption, const QColor& colour,
                                QWidget* field, int stretch = 0) {
        // The gap separates a pair from what stands before it; the first pair of a row starts at
        // the edge.
        if (row->count() > 0)
            row->addSpacing(6);
        row->addWidget(patientCaption(QString::fromUtf16(caption), colour, this));
        row->addWidget(field, stretch);
    };
    m_prefCd = new QLineEdit(this);
    m_prefCd->setObjectName(QStringLiteral("prefCd"));
    // The column's length sets both the typing limit and the width, measured on a sample of that
    // many zeros, so the two stay in step.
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
    addPair(first, u"患者ID", kRequired, m_prefCd);
    // Added without a caption and without the extra gap, so that the button stays close to the ID
    // it acts on.
    first->addWidget(m_select);
    addPair(first, u"患者氏名", kRequired, m_patientName, 1);
    addPair(first, u"患者名カナ", kRequired, m_patientKana, 1);
    addPair(first, u"生年月日", kRequired, m_birthDate);
    addPair(first, u"手術時年齢", kRequired, m_age);
    addPair(first, u"性別", kRequired, m_sex);
    part->addLayout(first);

    m_hospitalization = new common::DateField(this);
    m_hospitalization->setObjectName(QStringLiteral("hospitalizationDate"));
    m_ward = codeCombo(QStringLiteral("ward"), lists.wards, this);
    // The width follows the longest ward, also when the entries change after the first show.
    m_ward->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_discharge = new common::DateField(this);
    m_discharge->setObjectName(QStringLiteral("dischargeDate"));
    auto* second = new QHBoxLayout;
    second->setSpacing(2);
    addPair(second, u"入院日", kOptional, m_hospitalization);
    addPair(second, u"病棟", kRequired, m_ward);
    addPair(second, u"退院日", kOptional, m_discharge);
    // Takes up the spare width, so that the fields of this row keep their fitted widths at the
    // left.
    second->addStretch(1);
    part->addLayout(second);

    screen.on(m_select, &QPushButton::clicked, [this] { emit patientChosen(); });
    // Details of the patient typed over would be checked and saved with another patient's record.
    screen.on(m_prefCd, &QLineEdit::textEdited, [this] { forgetPatient(); });
    // Also emitted when the field is left unchanged; the flag keeps that from asking for the same
    // patient again.
    screen.on(m_prefCd, &QLineEdit::editingFinished, [this] {
        if (!m_matchesId)
            emit typedIdLeft();
    });
}

PatientSection::~PatientSection() = default;

// Takes the texts as they stand, without checks. After the ID was typed over, the details go out
// empty until showPatient has filled them.
void PatientSection::read(OpeForm& form) const
{
    form.prefCd = m_prefCd->text();
    form.patientName = m_patientName->text();
    form.patientKana = m_patientKana->text();
    form.birthDate = m_birthDate->text();
    form.age = m_age->text();
    form.sexName = m_sex->text();
    form.hospitalizationDate = m_hospitalization->text();
    form.wardCd = m_ward->currentCode();
    form.dischargeDate = m_discharge->text();
}

// Counterpart of read(), field for field; a field added to one belongs in the other as well.
void PatientSection::show(const OpeForm& form)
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
    // The form's details count as those of its ID, so leaving the field right after this emits
    // nothing.
    m_matchesId = true;
}

QString PatientSection::patientId() const
{
    return m_prefCd->text();
}

void PatientSection::forgetPatient()
{
    // Only what derives from the ID is emptied; admission, ward and discharge are typed by the
    // user and stay.
    for (QLineEdit* field : {m_patientName, m_patientKana, m_birthDate, m_age, m_sex})
        field->clear();
    m_matchesId = false;
}

void PatientSection::showPatient(const std::optional<PatientShown>& patient, const QDate& operation)
{
    // Emptying first means that an unknown ID, or an age that can't be worked out, leaves nothing
    // of the previous patient. The call also drops the flag, so the flag must be set after it.
    forgetPatient();
    // From here on the details shown, none for an unknown ID, are those of the ID in the field.
    m_matchesId = true;
    if (!patient)
        return;
    m_patientName->setText(patient->name);
    m_patientKana->setText(patient->kana);
    m_birthDate->setText(common::formatFormDate(patient->birthDate));
    m_sex->setText(patient->sexName);
    if (operation.isValid() && patient->birthDate.isValid())
        m_age->setText(ageText(patient->birthDate, operation));
}

void PatientSection::operationDateModified(const QString& operationDate)
{
    // Without one of the two dates there is no age to show.
    if (m_birthDate->text().isEmpty() || operationDate.isEmpty()) {
        m_age->clear();
        return;
    }
    const QDate operation = common::parseFormDate(operationDate);
    const QDate birth = common::parseFormDate(m_birthDate->text());
    // A text that is no valid date leaves the age as it was.
    if (operation.isValid() && birth.isValid())
        m_age->setText(ageText(birth, operation));
}

// With the ID field and button disabled the user can't reach forgetPatient, so the details stay
// with the stored ID. The other fields remain open.
void PatientSection::fixPatient()
{
    m_prefCd->setEnabled(false);
    m_select->setEnabled(false);
}

} // namespace kovra::input_ope
