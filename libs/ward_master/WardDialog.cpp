#include "libs/ward_master/WardDialog.h"

#include <QCheckBox>
#include <QLineEdit>

namespace kovra::ward_master {

namespace {
const common::DialogFrame kFrame{QSize(630, 150), QStringLiteral("病棟マスタ更新")};

QLineEdit* entry(int characters, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(u'0') * characters + 8);
    return edit;
}
} // namespace

WardDialog::WardDialog(QWidget* parent, const QString& position, const std::optional<StoredWard>& stored)
    : MasterDialog(parent, kFrame, position, stored ? stored->code : QString())
{
    m_code = entry(20, this);
    m_name = new QLineEdit(this);
    m_order = entry(10, this);
    m_target = new QCheckBox(QStringLiteral("チェック：対象／空白：対象外"), this);

    const StoredWard shown = stored.value_or(StoredWard{});
    addField(QStringLiteral("WARD_CD"), QStringLiteral("病棟CD"), shown.code, m_code);
    addField(QStringLiteral("WARD_NAME"), QStringLiteral("病棟名"), shown.name, m_name);
    addField(QStringLiteral("WARD_ORDER"), QStringLiteral("表示順"), shown.order, m_order);
    addField(QStringLiteral("WARD_FLG"), QStringLiteral("手術入力対象"),
             stored ? sub_change_mark_str(stored->target) : QString(), m_target);

    m_code->setText(shown.code);
    m_name->setText(shown.name);
    m_order->setText(shown.order);
    // The box holds WARD_FLG as it is, ticked for yes; a new ward starts unticked.
    m_target->setChecked(shown.target);
}

WardForm WardDialog::form() const
{
    return {m_code->text(), m_name->text(), m_order->text(), m_target->isChecked()};
}

QString WardDialog::enteredKey() const
{
    return m_code->text();
}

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
