/*
 * Edits one ward: readStored() fills the four widgets, form() reads them back, and check() and
 * save() work on that result. An empty storedKey() makes save() insert, otherwise it updates the
 * row found by that key. Unlike a permission flag of the staff dialog, the tick is stored without
 * inversion.
 */
#include "libs/ward_master/WardDialog.h"

#include <QCheckBox>
#include <QLineEdit>

namespace kovra::ward_master {

namespace {
const common::DialogFrame kFrame{QSize(630, 150), QStringLiteral("病棟マスタ更新")};

// Sets only the visible width, not a limit on the input. With a digit 7 pixels wide, 20 characters
// give 20 * 7 + 8 = 148 pixels.
QLineEdit* entry(int characters, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(u'0') * characters + 8);
    return edit;
}
} // namespace

WardDialog::WardDialog(QWidget* parent, const QString& position)
    : MasterDialog(parent, kFrame, position)
{
    m_code = entry(20, this);
    m_name = new QLineEdit(this);
    m_order = entry(10, this);
    // A new ward starts unticked.
    m_target = new QCheckBox(QStringLiteral("チェック：対象／空白：対象外"), this);

    addField(QStringLiteral("WARD_CD"), QStringLiteral("病棟CD"), m_code);
    addField(QStringLiteral("WARD_NAME"), QStringLiteral("病棟名"), m_name);
    addField(QStringLiteral("WARD_ORDER"), QStringLiteral("表示順"), m_order);
    addField(QStringLiteral("WARD_FLG"), QStringLiteral("手術入力対象"), m_target);
}

// An unknown key returns false and leaves the widgets as they were.
bool WardDialog::readStored(db::Connection& connection, const QString& key)
{
    const std::optional<StoredWard> stored = readWard(connection, key);
    if (!stored)
        return false;
    showStoredText(m_code, stored->code);
    showStoredText(m_name, stored->name);
    showStoredText(m_order, stored->order);
    // The box holds WARD_FLG as it is, ticked for yes.
    m_target->setChecked(stored->target);
    showStored(m_target, sub_change_mark_str(stored->target));
    return true;
}

// Matched by position with WardForm, where the order precedes the target; StoredWard has these two
// the other way round.
WardForm WardDialog::form() const
{
    return {m_code->text(), m_name->text(), m_order->text(), m_target->isChecked()};
}

QString WardDialog::enteredKey() const
{
    return m_code->text();
}

// The ward rules need no setting from the database, so the connection goes unused.
std::optional<QString> WardDialog::check(db::Connection&) const
{
    return check_ward(form());
}

master::Refusal WardDialog::save(db::Connection& connection) const
{
    return storedKey().isEmpty() ? insertWard(connection, form())
                                 : updateWard(connection, storedKey(), form());
}

} // namespace kovra::ward_master
