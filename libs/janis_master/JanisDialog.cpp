/*
 * Edits one benchmark row, new or stored, whose key is a procedure together with a breakdown. The
 * constructor fills the choices, readStored loads a stored row and locks its key, and form()
 * gathers the entries for the check, the review and the save. An empty storedKey() marks a new
 * row: its key comes from the entries, while a stored row keeps using m_selected.
 */
#include "libs/janis_master/JanisDialog.h"

#include "libs/common/FieldWidth.h"
#include "libs/janis_master/JanisStore.h"
#include "libs/master/IndexEntries.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace kovra::janis_master {

namespace {
const common::DialogFrame kFrame{QSize(510, 202), QStringLiteral("指標マスタ(JANIS)更新")};

QLineEdit* entry(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    // The ten digits only set the width; they don't limit what can be typed.
    common::fitWidthTo(edit, QStringLiteral("0000000000"));
    return edit;
}

QString rateName(int risk)
{
    return QStringLiteral("INDEX") + QString::number(risk);
}
} // namespace

JanisDialog::JanisDialog(QWidget* parent, const QString& position, const QStringList& procedures,
                         const QList<Breakdown>& breakdowns, const QStringList& selectedRow)
    : MasterDialog(parent, kFrame, position)
    , m_breakdowns(breakdowns)
    , m_selected(listedRow(selectedRow, breakdowns))
{
    m_procedure = new QComboBox(this);
    m_procedure->addItems(procedures);
    m_breakdown = new QComboBox(this);
    // Stays -1 when no breakdown has an empty name. Nothing is then preselected, and the check
    // asks for a breakdown.
    int wholeProcedure = -1;
    for (const Breakdown& breakdown : breakdowns) {
        // The count before adding is the index of this entry: with the names "A", "" and "B" the
        // result is 1. Only the first empty name counts.
        if (wholeProcedure < 0 && breakdown.name.isEmpty())
            wholeProcedure = m_breakdown->count();
        m_breakdown->addItem(breakdown.name);
    }
    // A new row starts on the first procedure as a whole.
    m_breakdown->setCurrentIndex(wholeProcedure);
    m_opeTime = entry(this);

    addField(QStringLiteral("OPE_CD"), QStringLiteral("手術手技"), m_procedure);
    addField(QStringLiteral("INDEX_DETAIL"), QStringLiteral("内訳"), m_breakdown);
    addField(QStringLiteral("OPE_TIME"), QStringLiteral("手術時間カットオフ(分)"), m_opeTime);
    // The fields are named INDEX0 to INDEX3 and captioned 0 to 3; a rate's position in m_rates is
    // its risk index.
    for (int risk = 0; risk < kRateCount; ++risk) {
        m_rates.at(risk) = entry(this);
        addField(rateName(risk), QString::number(risk), m_rates.at(risk));
    }
    focusFirstOn(saveButton());
}

bool JanisDialog::readStored(db::Connection& connection, const QString& key)
{
    // The key carries the procedure only; the breakdown was taken from the selected list row in
    // the constructor.
    m_selected.opeCd = key;
    const std::optional<StoredJanis> stored = readJanis(connection, m_selected);
    // The row can have gone since the list was read; the fields are then left untouched.
    if (!stored)
        return false;
    // A procedure no longer in M_OPE still shows, so that its row stays changeable.
    if (m_procedure->findText(stored->opeCd) < 0)
        m_procedure->addItem(stored->opeCd);
    m_procedure->setCurrentIndex(m_procedure->findText(stored->opeCd));
    showStored(m_procedure, stored->opeCd);
    m_breakdown->setCurrentIndex(m_breakdown->findText(m_selected.breakdown.name));
    showStored(m_breakdown, m_selected.breakdown.name);
    // The key of a stored row is not changed.
    m_procedure->setEnabled(false);
    m_breakdown->setEnabled(false);
    showStoredText(m_opeTime, master::shownValue(stored->opeTime));
    for (int risk = 0; risk < kRateCount; ++risk)
        showStoredText(m_rates.at(risk), master::shownValue(stored->rates.at(risk)));
    return true;
}

JanisForm JanisDialog::form() const
{
    JanisForm form{m_procedure->currentText(), std::nullopt, m_opeTime->text(), {}};
    // No selection and the base breakdown both show an empty text, so the index has to tell them
    // apart.
    if (m_breakdown->currentIndex() >= 0) {
        const QString name = m_breakdown->currentText();
        // The combo box holds names only; the code is looked up in the list it was filled from.
        form.breakdown = Breakdown{breakdownCode(m_breakdowns, name), name};
    }
    for (int risk = 0; risk < kRateCount; ++risk)
        form.rates.at(risk) = m_rates.at(risk)->text();
    return form;
}

// Only half of the row's key: several rows can share a procedure, so the review and the save take
// the breakdown separately.
QString JanisDialog::enteredKey() const
{
    return m_procedure->currentText();
}

std::optional<QString> JanisDialog::check(db::Connection&) const
{
    return check_janis(form());
}

master::Review JanisDialog::reviewSave(db::Connection& connection, const master::KeyedMaster&) const
{
    if (storedKey().isEmpty()) {
        // Without a chosen breakdown the key gets an empty one instead of failing on the missing
        // value.
        const JanisForm entered = form();
        return reviewAdd(connection, {entered.opeCd, entered.breakdown.value_or(Breakdown{})});
    }
    return reviewChange(connection, m_selected);
}

master::Refusal JanisDialog::save(db::Connection& connection) const
{
    return storedKey().isEmpty() ? insertJanis(connection, form())
                                 : updateJanis(connection, m_selected, form());
}

} // namespace kovra::janis_master
