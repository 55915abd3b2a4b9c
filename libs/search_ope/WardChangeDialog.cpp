/*
 * Builds one row with the ward list and two buttons and turns a confirmed choice into a signal.
 * Pressing the update button runs update(), which stops at a message when no ward is chosen, then
 * asks, and only on Yes emits confirmed(). The dialog writes no data itself and does not close
 * itself after the signal.
 */
#include "libs/search_ope/WardChangeDialog.h"

#include "libs/common/Prompter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovra::search_ope {

// `owner` must not be null, since its position is read here.
WardChangeDialog::WardChangeDialog(QWidget* owner, const QStringList& wardNames)
    : FramedDialog(owner, {QSize(350, 100), QStringLiteral("病棟変更")}, owner->pos(), Qt::WindowModal)
{
    setObjectName(QStringLiteral("wardChange"));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 0, 8, 0);
    row->addWidget(new QLabel(QStringLiteral("変更後病棟"), this));
    m_wards = new QComboBox(this);
    m_wards->setObjectName(QStringLiteral("ward"));
    m_wards->addItems(wardNames);
    // Adding items to an empty combo box selects the first; -1 undoes that, so update() can tell
    // that nothing was chosen.
    m_wards->setCurrentIndex(-1);
    row->addWidget(m_wards, 1);
    auto* updateButton = new QPushButton(QStringLiteral("更新"), this);
    updateButton->setObjectName(QStringLiteral("update"));
    auto* closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    closeButton->setObjectName(QStringLiteral("close"));
    row->addWidget(updateButton);
    row->addWidget(closeButton);
    frameLayout()->addLayout(row, 1);

    on(updateButton, &QPushButton::clicked, [this] { update(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    updateButton->setFocus();
}

void WardChangeDialog::update()
{
    if (m_wards->currentIndex() < 0) {
        common::prompter().error(QStringLiteral("選択エラー"),
                                 QStringLiteral("変更後病棟を選択してください。"));
        return;
    }
    if (!common::prompter().ask(QStringLiteral("確認"),
                                QStringLiteral("病棟一括変更します。よろしいですか？"),
                                common::Answers::YesNo))
        return;
    emit confirmed(m_wards->currentText());
}

} // namespace kovra::search_ope
