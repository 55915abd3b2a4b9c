/*
 * Builds the infection part of the record screen and keeps it in step with two controlling
 * entries, the infection date and the specimen. Any text in the date field opens the other fields,
 * and while they are open the specimen decides whether the pathogen drop-downs can be used. Typing
 * in the date field changes colour and enabled state alone; the entries are emptied once a date is
 * chosen or the field is left and its text is empty. The read and show methods copy the fields to
 * and from an OpeForm, and show then works out descriptions and enabled state again from what it
 * copied.
 */
#include "libs/input_ope/InfectionSection.h"

#include "db/OpeColumns.h"
#include "libs/common/Appearance.h"
#include "libs/common/CodeCombo.h"
#include "libs/common/DateField.h"
#include "libs/common/LimitedTextEdit.h"
#include "libs/common/Screen.h"
#include "libs/input_ope/FormFields.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kovra::input_ope {

namespace {
const QColor kRequired(0xFA, 0x58, 0x58);
const QColor kOptional(0xF7, 0x81, 0x81);
const QString kSitePrompt = QStringLiteral("感染部位を選択すると説明が表示されます。");
const QString kSpecimenPrompt = QStringLiteral("検体を選択すると説明が表示されます。");
// Index of the infection half in FreeItemDefinitions::items, where 0 is the operation half.
constexpr int kInfectionSection = 1;

} // namespace

// Keeps a reference to the code lists and looks entries up by drop-down position later, so the
// caller's lists must outlive this widget and keep their order. The fields are left enabled here;
// the caller sets the starting state through show or disableAllButDate.
InfectionSection::InfectionSection(common::Screen& screen, const CodeLists& lists,
                                   const FreeItemDefinitions& definitions)
    : QWidget(&screen)
    , m_lists(lists)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* header = common::makeFieldLabel(QStringLiteral("感染情報"), kOptional, this);
    grid->addWidget(header, 0, 0, 1, 6);

    m_date = new common::DateField(this);
    m_date->setObjectName(QStringLiteral("ssiDate"));
    grid->addWidget(common::makeFieldLabel(QStringLiteral("感染日"), kRequired, this), 1, 0);
    grid->addWidget(m_date, 1, 1);
    m_siteLabel = common::makeFieldLabel(QStringLiteral("感染部位"), kOptional, this);
    m_siteLabel->setObjectName(QStringLiteral("siteLabel"));
    m_site = codeCombo(QStringLiteral("site"), lists.sites, this);
    m_siteClass = shownOnlyField(QStringLiteral("siteClass"), this);
    m_siteName = descriptionBox(QStringLiteral("siteName"), 2, this);
    holdLongestEntry(m_siteName, lists.sites, 2);
    grid->addWidget(m_siteLabel, 1, 2);
    grid->addWidget(m_site, 1, 3);
    grid->addWidget(m_siteClass, 1, 4, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("(感染部位定義)"), this), 2, 2, 1, 2,
                    Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_siteName, 2, 4, 1, 2);

    m_specimen = codeCombo(QStringLiteral("specimen"), lists.specimens, this);
    m_specimenName = shownOnlyField(QStringLiteral("specimenName"), this);
    m_specimenDefinition = descriptionBox(QStringLiteral("specimenDefinition"), 2, this);
    grid->addWidget(common::makeFieldLabel(QStringLiteral("検体"), kOptional, this), 3, 0);
    grid->addWidget(m_specimen, 3, 1, Qt::AlignTop);
    grid->addWidget(m_specimenName, 3, 2, 1, 2, Qt::AlignTop);
    grid->addWidget(m_specimenDefinition, 3, 4, 1, 2);

    for (int i = 0; i < 4; ++i) {
        auto* box = codeCombo(QStringLiteral("pathogen%1").arg(i + 1), lists.pathogens, this);
        // Two pathogens share a row: index 3 goes to row 4 + 3 / 2 = 5, with its label in column
        // (3 % 2) * 2 = 2 and its drop-down in column 3.
        const int row = 4 + i / 2;
        const int column = (i % 2) * 2;
        static const std::array<QString, 4> labels{QStringLiteral("病原体１"), QStringLiteral("病原体２"),
                                                   QStringLiteral("病原体３"), QStringLiteral("病原体４")};
        grid->addWidget(common::makeFieldLabel(labels[static_cast<std::size_t>(i)], kRequired, this), row,
                        column);
        grid->addWidget(box, row, column + 1);
        m_pathogens[static_cast<std::size_t>(i)] = box;
    }

    m_subcutaneous = codeCombo(QStringLiteral("subcutaneous"), lists.subcutaneousAbscesses, this);
    m_anastomotic = codeCombo(QStringLiteral("anastomotic"), lists.anastomoticLeakages, this);
    m_residual = codeCombo(QStringLiteral("residual"), lists.residualAbscesses, this);
    grid->addWidget(common::makeFieldLabel(QStringLiteral("皮下膿瘍"), kOptional, this), 6, 0);
    grid->addWidget(m_subcutaneous, 6, 1);
    grid->addWidget(common::makeFieldLabel(QStringLiteral("縫合不全"), kOptional, this), 6, 2);
    grid->addWidget(m_anastomotic, 6, 3);
    grid->addWidget(common::makeFieldLabel(QStringLiteral("遺残膿瘍"), kOptional, this), 7, 0);
    grid->addWidget(m_residual, 7, 1);
    m_cause = new common::LimitedTextEdit(this);
    m_cause->setObjectName(QStringLiteral("cause"));
    // The limit follows the length listed for the CAUSE column, so the text fits when it is
    // stored.
    m_cause->setMaxLength(db::ope_columns::named(u"CAUSE").length);
    m_cause->setFixedHeight(m_cause->fontMetrics().lineSpacing() + 12);
    // Multiplying before halving keeps odd widths exact: an M of 9 pixels gives 540 / 2 = 270,
    // while 9 / 2 * 60 would give 240.
    m_cause->setFixedWidth(m_cause->fontMetrics().horizontalAdvance(u'M') * 60 / 2);
    // Tab moves on to the next field instead of putting a tab character into the text.
    m_cause->setTabChangesFocus(true);
    grid->addWidget(common::makeFieldLabel(QStringLiteral("その他"), kOptional, this), 7, 2);
    grid->addWidget(m_cause, 7, 3, 1, 3);

    // The columns holding fields share the spare width equally, while the label columns take what
    // they need.
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);
    // The free items start at row 8, directly below the last fixed row; a new fixed row would have
    // to move this number as well.
    m_free = std::make_unique<FreeItemFields>(kInfectionSection, definitions, lists.ssiFreeLists,
                                              FreeItemFields::Colours{kRequired, kOptional}, grid, 8, this);

    m_siteName->setPlainText(kSitePrompt);
    m_specimenName->setText(kSpecimenPrompt);

    // Both ways of finishing a date lead to the same handler, because either one can leave the
    // field empty.
    screen.on(m_date, &common::DateField::dateChosen, [this] { kan_date_modified(); });
    screen.on(m_date, &common::DateField::focusLeft, [this] { kan_date_modified(); });
    // Typing a date opens the section at once, so that Tab from the date reaches the infection site.
    screen.on(m_date->lineEdit(), &QLineEdit::textEdited, [this] { followTypedDate(); });
    // These handlers serve the user's own choices; show and sub_Crea_kansen, which set the
    // drop-downs from code, bring the descriptions up to date themselves.
    screen.on(m_site, &common::CodeCombo::activated, [this] { select_bui(); });
    screen.on(m_specimen, &common::CodeCombo::activated, [this] { select_kentai(); });
}

InfectionSection::~InfectionSection() = default;

// Disabled fields are read like enabled ones, so a record without an infection date has empty
// entries because sub_Crea_kansen emptied them, not because they are skipped here.
void InfectionSection::read(OpeForm& form) const
{
    form.ssiDate = m_date->text();
    form.siteCd = m_site->currentCode();
    form.specimenCd = m_specimen->currentCode();
    for (std::size_t i = 0; i < 4; ++i)
        form.pathogenCds[i] = m_pathogens[i]->currentCode();
    form.subcutaneousCd = m_subcutaneous->currentCode();
    form.anastomoticCd = m_anastomotic->currentCode();
    form.residualCd = m_residual->currentCode();
    form.cause = m_cause->toPlainText();
    form.ssiFree = m_free->values();
}

// The codes are selected first, since the descriptions and the enabled state below are worked out
// from the current choices.
void InfectionSection::show(const OpeForm& form)
{
    m_date->setText(form.ssiDate);
    m_site->selectCode(form.siteCd);
    m_specimen->selectCode(form.specimenCd);
    for (std::size_t i = 0; i < 4; ++i)
        m_pathogens[i]->selectCode(form.pathogenCds[i]);
    m_subcutaneous->selectCode(form.subcutaneousCd);
    m_anastomotic->selectCode(form.anastomoticCd);
    m_residual->selectCode(form.residualCd);
    m_cause->setPlainText(form.cause);
    m_free->show(form.ssiFree);
    select_bui();
    // The specimen texts are set here rather than through select_kentai, which would empty the
    // pathogens just shown if the stored specimen is empty or "0".
    const CodeEntry& specimen = chosenEntry(m_lists.specimens, m_specimen);
    m_specimenName->setText(m_specimen->currentIndex() > 0 ? specimen.name : kSpecimenPrompt);
    m_specimenDefinition->setPlainText(specimen.description);
    // The stored state follows the stored infection date, without emptying anything.
    followTypedDate();
}

// An empty date first empties the entries and then disables them; a date that holds text leaves
// the entries alone and opens the section.
void InfectionSection::kan_date_modified()
{
    if (m_date->text().isEmpty())
        sub_Crea_kansen();
    followTypedDate();
}

void InfectionSection::followTypedDate()
{
    // Emptying waits for the field to be left: a date typed over keeps the section's entries.
    const bool infected = !m_date->text().isEmpty();
    // Any text counts as a date here, even an unfinished one, because this also runs on each edit
    // while the user is typing.
    common::setBackground(m_siteLabel, infected ? kRequired : kOptional);
    setFieldsEnabled(infected);
}

void InfectionSection::select_bui()
{
    const CodeEntry& site = chosenEntry(m_lists.sites, m_site);
    m_siteClass->setText(site.description);
    // Position 0 is the list's empty entry and -1 means no choice; both show the prompt instead of
    // a name.
    m_siteName->setPlainText(m_site->currentIndex() > 0 ? site.name : kSitePrompt);
}

void InfectionSection::select_kentai()
{
    const CodeEntry& specimen = chosenEntry(m_lists.specimens, m_specimen);
    m_specimenName->setText(m_specimen->currentIndex() > 0 ? specimen.name : kSpecimenPrompt);
    m_specimenDefinition->setPlainText(specimen.description);
    const QString code = m_specimen->currentCode();
    // The code "0" is treated like no specimen: the pathogens are emptied here and disabled below,
    // so no choice stays behind in a disabled drop-down. With any other code the pathogens already
    // chosen are kept.
    if (code.isEmpty() || code == QStringLiteral("0")) {
        for (common::CodeCombo* pathogen : m_pathogens)
            pathogen->setCurrentIndex(0);
    }
    enablePathogensBySpecimen();
}

// Changes contents only. The date, the colour of the site label and the enabled state stay as they
// are, so a caller that also wants the section closed has to do that itself.
void InfectionSection::sub_Crea_kansen()
{
    m_site->setCurrentIndex(0);
    m_siteClass->clear();
    m_siteName->setPlainText(kSitePrompt);
    m_specimen->setCurrentIndex(0);
    m_specimenName->setText(kSpecimenPrompt);
    m_specimenDefinition->clear();
    for (common::CodeCombo* pathogen : m_pathogens)
        pathogen->setCurrentIndex(0);
    m_subcutaneous->setCurrentIndex(0);
    m_anastomotic->setCurrentIndex(0);
    m_residual->setCurrentIndex(0);
    m_cause->clear();
    m_free->clear();
}

// Closes the section without emptying it, and leaves the site label's colour alone.
void InfectionSection::disableAllButDate()
{
    setFieldsEnabled(false);
}

void InfectionSection::setFieldsEnabled(bool enabled)
{
    // The date field is left out on purpose of this list: it must stay usable, since entering a
    // date is what opens the section again. The pathogens are handled below because they also
    // depend on the specimen.
    for (QWidget* field : std::initializer_list<QWidget*>{m_site, m_specimen, m_subcutaneous, m_anastomotic,
                                                          m_residual, m_cause})
        field->setEnabled(enabled);
    m_free->setEnabled(enabled);
    // This has to follow the loop above: enablePathogensBySpecimen asks whether the specimen field
    // is enabled and would otherwise still see its old state.
    if (enabled) {
        enablePathogensBySpecimen();
    } else {
        for (common::CodeCombo* pathogen : m_pathogens)
            pathogen->setEnabled(false);
    }
}

void InfectionSection::enablePathogensBySpecimen()
{
    const QString code = m_specimen->currentCode();
    // All three conditions are needed: a specimen that was chosen but is disabled, for instance,
    // must not open the pathogens.
    const bool cultured = m_specimen->isEnabled() && !code.isEmpty() && code != QStringLiteral("0");
    for (common::CodeCombo* pathogen : m_pathogens)
        pathogen->setEnabled(cultured);
}

} // namespace kovra::input_ope
