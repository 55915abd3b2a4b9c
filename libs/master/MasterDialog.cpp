/*
 * Lays out the shared frame of the add and change dialogs and keeps the link from each entry to
 * the label of its stored value. A derived dialog adds its fields first; after that `change` may
 * read a stored row through readStored, which fills labels and entries, and `present` opens the
 * window. The stored key decides between adding and changing: it stays empty until `change`
 * succeeds.
 */
#include "libs/master/MasterDialog.h"

#include "libs/common/WindowPosition.h"
#include "libs/master/MasterStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovra::master {

MasterDialog::MasterDialog(QWidget* parent, const common::DialogFrame& frame, const QString& position)
    : FramedDialog(parent, frame, common::parsePosition(position), Qt::ApplicationModal)
{
    // Closer rows and a slimmer band than other dialogs, so that the staff dialog's eleven fields fit.
    QVBoxLayout* layout = frameLayout();
    layout->setSpacing(2);
    titleBand()->setMargin(2);

    m_grid = new QGridLayout;
    m_grid->setContentsMargins(6, 0, 6, 0);
    m_grid->setHorizontalSpacing(4);
    m_grid->setVerticalSpacing(1);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(2, 1);
    // The headings occupy grid row 0, which addField counts on when it picks the row of a field.
    m_grid->addWidget(new QLabel(QStringLiteral("変更前"), this), 0, 1, Qt::AlignCenter);
    m_grid->addWidget(new QLabel(QStringLiteral("変更後"), this), 0, 2, Qt::AlignCenter);
    layout->addLayout(m_grid);
    layout->addStretch(1);

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    m_save = makeButton(QStringLiteral("更新"), ButtonKind::Action, QStringLiteral("saveButton"), this);
    m_close = makeButton(QStringLiteral("閉じる"), ButtonKind::Plain, QStringLiteral("closeButton"), this);
    // A QDialog presses an auto-default button when Enter is hit in a line edit; without these two
    // calls, Enter in a field could save or close.
    m_save->setAutoDefault(false);
    m_close->setAutoDefault(false);
    bar->addWidget(m_save);
    bar->addWidget(m_close);
    bar->addStretch(1);
    layout->addLayout(bar);

    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
}

void MasterDialog::present()
{
    show();
    if (m_first)
        m_first->setFocus();
}

bool MasterDialog::change(db::Connection& connection, const QString& key)
{
    // The key is taken over only after the row was read, so a failed read leaves the dialog in its
    // former state as to adding or changing. An override of readStored must use its `key`
    // argument, since storedKey() still gives the old value at that time.
    if (!readStored(connection, key))
        return false;
    m_storedKey = key;
    return true;
}

Review MasterDialog::reviewSave(db::Connection& connection, const KeyedMaster& master) const
{
    // For a new row the stored key is empty, and the store's reviewSave takes that as a request to
    // add.
    return master::reviewSave(connection, master, m_storedKey, enteredKey());
}

void MasterDialog::addField(const QString& name, const QString& caption, QWidget* entry)
{
    // After the headings rowCount() is 1, so the first field takes row 1, the second row 2, and
    // fields appear in the order they are added.
    const int row = m_grid->rowCount();
    auto* storedLabel = new QLabel(this);
    storedLabel->setObjectName(QStringLiteral("stored_") + name);
    storedLabel->setFrameShape(QFrame::Panel);
    storedLabel->setFrameShadow(QFrame::Sunken);
    entry->setObjectName(name);
    m_grid->addWidget(makeCaption(caption, this), row, 0);
    m_grid->addWidget(storedLabel, row, 1);
    m_grid->addWidget(entry, row, 2);
    m_storedLabels.insert(entry, storedLabel);
    if (!m_first)
        m_first = entry;
}

void MasterDialog::showStored(QWidget* entry, const QString& shown)
{
    // The entry must have been added with addField before: for an unknown widget the hash yields a
    // null label, and setText would be called through it.
    m_storedLabels.value(entry)->setText(shown);
}

void MasterDialog::showStoredText(QLineEdit* entry, const QString& text)
{
    entry->setText(text);
    showStored(entry, text);
}

} // namespace kovra::master
