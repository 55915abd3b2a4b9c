/*
 * Lets the user correct one procedure's T-time and benchmark rates, which travel as typed text
 * between the fields and an OrvenForm. readStored fills the fields from the stored row, and form()
 * gathers them again for the entry check and for the update. The procedure code sits in a label,
 * so the row that gets updated is the one that was read.
 */
#include "libs/orven_master/OrvenDialog.h"

#include "libs/orven_master/OrvenStore.h"

#include <QLabel>
#include <QLineEdit>

namespace kovra::orven_master {

namespace {
const common::DialogFrame kFrame{QSize(610, 198), QStringLiteral("指標マスタ(ORVEN)更新")};
// Captions of the rates for −1, 0, 1, 2 and 3: the ORVEN index counts an endoscopic operation of
// score 0 at −1.
const std::array<QString, kRateCount> kRateCaptions{QStringLiteral("-1 or 0-YES"),
                                                    QStringLiteral("0 or 0-NO"), QStringLiteral("1"),
                                                    QStringLiteral("2"), QStringLiteral("3")};
} // namespace

OrvenDialog::OrvenDialog(QWidget* parent, const QString& position)
    : MasterDialog(parent, kFrame, position)
{
    m_code = new QLabel(this);
    m_time = new QLineEdit(this);
    // Sized by the font: with a "0" 7 pixels wide the entry is 7 × 10 + 8 = 78 pixels.
    m_time->setFixedWidth(m_time->fontMetrics().horizontalAdvance(u'0') * 10 + 8);

    addField(QStringLiteral("OPE_CD"), QStringLiteral("手術手技"), m_code);
    addField(QStringLiteral("OPE_TIME"), QStringLiteral("手術時間カットオフ(分)"), m_time);
    for (int rate = 0; rate < kRateCount; ++rate) {
        m_rates.at(rate) = new QLineEdit(this);
        // Slot and risk value differ by one: slot 0 becomes "INDEX-1" and slot 4 "INDEX3".
        // Captions, entries and OrvenForm::rates all share the slot.
        addField(QStringLiteral("INDEX") + riskName(rate), kRateCaptions.at(rate), m_rates.at(rate));
    }
    // The code is no entry: the T-time takes the focus.
    focusFirstOn(m_time);
}

// False means that the row is gone; the fields then keep what they showed.
bool OrvenDialog::readStored(db::Connection& connection, const QString& key)
{
    const std::optional<OrvenForm> stored = readOrven(connection, key);
    if (!stored)
        return false;
    m_code->setText(stored->code);
    showStored(m_code, stored->code);
    showStoredText(m_time, stored->time);
    for (int rate = 0; rate < kRateCount; ++rate)
        showStoredText(m_rates.at(rate), stored->rates.at(rate));
    return true;
}

// The texts go over as typed, neither trimmed nor parsed. An entry left empty stays empty, which
// the update stores as null.
OrvenForm OrvenDialog::form() const
{
    OrvenForm entered{m_code->text(), m_time->text(), {}};
    for (int rate = 0; rate < kRateCount; ++rate)
        entered.rates.at(rate) = m_rates.at(rate)->text();
    return entered;
}

QString OrvenDialog::enteredKey() const
{
    return m_code->text();
}

// Needs no database: the T-time is checked first, then the rates from −1 to 3, and the first
// failure is the answer.
std::optional<QString> OrvenDialog::check(db::Connection&) const
{
    return check_orven(form());
}

// Does not check the entries itself, so check must have passed before. The refusal is set when the
// update finds no row.
master::Refusal OrvenDialog::save(db::Connection& connection) const
{
    return updateOrven(connection, form());
}

} // namespace kovra::orven_master
