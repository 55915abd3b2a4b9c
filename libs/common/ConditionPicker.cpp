/*
 * Shows a list in which several entries can be selected and turns the selection into one label
 * text. The constructor turns the handed label into selected rows through marksFromLabel; decide()
 * goes the other way through labelFromMarks. Both work by position, so the rows must stay in the
 * order of m_entries. The owner must not be null, since its position is read for the dialog's.
 */
#include "libs/common/ConditionPicker.h"

#include "libs/common/PickerMarks.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovra::common {

namespace {

QPushButton* button(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(objectName);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter in the list would then
    // press one of them.
    pushButton->setAutoDefault(false);
    return pushButton;
}

} // namespace

ConditionPicker::ConditionPicker(QWidget* owner, const QString& title, const QStringList& entries,
                                 const QString& label, Placement placement)
    : FramedDialog(owner, {QSize(350, 200), title}, owner->pos(), Qt::WindowModal)
    , m_entries(entries)
{
    setObjectName(QStringLiteral("conditionPicker"));
    if (placement == Placement::StaysOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint);

    auto* row = new QHBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("entries"));
    // In this mode a click toggles one entry and leaves the others, with no modifier key needed.
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setFixedWidth(m_list->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 40);
    m_list->addItems(entries);
    // The rows must exist before this loop: each mark is applied to the row with its index.
    const QList<bool> marks = marksFromLabel(entries, label);
    for (int index = 0; index < marks.size(); ++index)
        m_list->item(index)->setSelected(marks[index]);
    row->addWidget(m_list);

    auto* buttons = new QVBoxLayout;
    auto* all = button(QStringLiteral("全選択"), QStringLiteral("selectAll"), this);
    auto* none = button(QStringLiteral("選択解除"), QStringLiteral("selectNone"), this);
    auto* decideButton = button(QStringLiteral("決定"), QStringLiteral("decide"), this);
    auto* closeButton = button(QStringLiteral("閉じる"), QStringLiteral("close"), this);
    for (QPushButton* each : {all, none, decideButton, closeButton})
        buttons->addWidget(each);
    buttons->addStretch();
    row->addLayout(buttons);
    frameLayout()->addLayout(row, 1);

    connect(all, &QPushButton::clicked, m_list, &QListWidget::selectAll);
    connect(none, &QPushButton::clicked, m_list, &QListWidget::clearSelection);
    // Goes through the event wrapper, so an exception from a directly connected receiver of
    // decided() runs the failure step.
    on(decideButton, &QPushButton::clicked, [this] { decide(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    all->setFocus();
}

void ConditionPicker::decide()
{
    QList<bool> marks;
    for (int index = 0; index < m_list->count(); ++index)
        marks << m_list->item(index)->isSelected();
    // Emitted before accept(), so receivers run while the dialog is still open. With rows A, B, C
    // and the first and last selected, the marks are true, false, true and the label is "A,C".
    emit decided(labelFromMarks(m_entries, marks));
    accept();
}

} // namespace kovra::common
