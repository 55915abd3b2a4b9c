/*
 * Runs a master screen: it builds the list and its buttons, loads the rows and leads a change or
 * delete through check, review, question and write. The derived screen supplies the query and the
 * dialog, while the master's store functions decide on refusals and do the writing. Buttons that
 * must stop working while the master is in use are gathered in m_refusable, which has to be
 * complete before open() hands it on. The list shows a copy of the data, so it is reloaded after a
 * save or delete.
 */
#include "libs/master/MasterScreen.h"

#include "libs/common/InUseRefusal.h"
#include "libs/common/ScreenCatalog.h"
#include "libs/master/MasterDialog.h"
#include "libs/master/MasterListModel.h"
#include "libs/master/MasterStore.h"
#include "libs/master/MasterStyle.h"
#include "libs/master/SearchArea.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace kovra::master {

namespace {

const QString kErrorTitle = QStringLiteral("エラー");
const QString kQuestionTitle = QStringLiteral("確認");

} // namespace

// Builds the widgets only and reads no data: the virtual methods of the derived screen cannot be
// reached yet. The click handlers may call them, because they run later, on the finished object.
MasterScreen::MasterScreen(const common::ScreenParams& params, common::ScreenId screen,
                           const KeyedMaster& master, RowActions actions)
    : Screen(params, common::catalogEntry(screen).frame)
    , m_master(master)
{
    m_top = new QVBoxLayout;
    body()->addLayout(m_top);

    m_model = new MasterListModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("list"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    body()->addWidget(m_view, 1);

    m_bar = new QHBoxLayout;
    const bool addsAndDeletes = actions == RowActions::AddChangeDelete;
    if (addsAndDeletes) {
        auto* add = makeButton(QStringLiteral("追加"), ButtonKind::Action, QStringLiteral("addButton"), this);
        on(add, &QPushButton::clicked, [this] { openDialog(DialogMode::Add); });
        m_refusable << add;
    }
    auto* change =
        makeButton(QStringLiteral("訂正"), ButtonKind::Action, QStringLiteral("changeButton"), this);
    on(change, &QPushButton::clicked, [this] { changeSelected(); });
    m_refusable << change;
    if (addsAndDeletes) {
        auto* remove =
            makeButton(QStringLiteral("削除"), ButtonKind::Delete, QStringLiteral("deleteButton"), this);
        on(remove, &QPushButton::clicked, [this] { sub_delete(); });
        m_refusable << remove;
    }
    // m_refusable holds the buttons in bar order at this point. The return button is created
    // afterwards and stays out of it, so the in-use refusal does not cover the way back.
    for (QWidget* button : std::as_const(m_refusable))
        m_bar->addWidget(button);
    auto* back =
        makeButton(QStringLiteral("前画面へ戻る"), ButtonKind::Plain, QStringLiteral("returnButton"), this);
    on(back, &QPushButton::clicked, [this] { returnStep(); });
    m_bar->addStretch(1);
    m_bar->addWidget(back);
    body()->addLayout(m_bar);
}

// Call it once the derived screen is fully constructed, as the list and the in-use name come from
// virtual methods. The list is loaded before the refusal, so the rows are there to read even if
// the buttons are refused. An exception while loading skips the refusal call and goes to guard.
void MasterScreen::open()
{
    show();
    guard([this] {
        loadInitialList();
        common::refuseWhileInUse(data(), params().userId, inUseName(), m_refusable);
    });
}

void MasterScreen::addSearchArea(SearchArea* area)
{
    m_top->addWidget(area);
    m_refusable.prepend(area->searchButton());
    on(area->searchButton(), &QPushButton::clicked, [this] { sub_search(); });
}

void MasterScreen::addWorkingButton(QPushButton* button)
{
    // Index 0 puts the button left of those already there, so of two working buttons the one added
    // last stands first.
    m_bar->insertWidget(0, button);
    m_refusable.prepend(button);
}

void MasterScreen::loadList(const ListQuery& query)
{
    m_model->setList(readList(data(), query));
    // The screen's width for a column, or more where its heading or its values need it.
    const QStringList& headings = m_model->list().headings;
    for (int column = 0; column < headings.size(); ++column) {
        // Fitting to the contents comes first so that columnWidth() of the view then reports the
        // needed width. With a screen width of 100, a column needing 60 gets 100 and one needing
        // 140 gets 140.
        m_view->resizeColumnToContents(column);
        m_view->setColumnWidth(column,
                               std::max(columnWidth(headings.at(column)), m_view->columnWidth(column)));
    }
}

QString MasterScreen::selectedKey() const
{
    // value(0) gives an empty text for an empty row list, so callers test the key alone; a row
    // whose first column is empty counts as not selected too.
    return selectedRow().value(0);
}

QStringList MasterScreen::selectedRow() const
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return {};
    // The view sits directly on the model with no sorting proxy between, so its row number is also
    // the index in the list.
    return m_model->list().rows.at(rows.first().row());
}

void MasterScreen::changeSelected()
{
    if (selectedKey().isEmpty()) {
        common::prompter().error(kErrorTitle, m_master.notSelectedForChange());
        return;
    }
    openDialog(DialogMode::Change);
}

void MasterScreen::showDialog(std::unique_ptr<MasterDialog> dialog, DialogMode mode)
{
    // The row is read again before anything is shown. If it is gone, the dialog is still owned by
    // the unique_ptr and is destroyed on return.
    if (mode == DialogMode::Change && !dialog->change(data(), selectedKey())) {
        common::prompter().error(kErrorTitle, selectedGone());
        return;
    }
    // Ownership ends here because present() returns at once and the dialog must outlive this call.
    // The handler may keep the bare pointer: the signal comes from the dialog's own button.
    MasterDialog* shown = dialog.release();
    on(shown->saveButton(), &QPushButton::clicked, [this, shown] { sub_insert_update(*shown); });
    shown->present();
}

// Goes from the cheapest obstacle to the write: entry checks, review, question, save. Every early
// return leaves the dialog open with its entries, so the user can correct them and try again.
void MasterScreen::sub_insert_update(MasterDialog& dialog)
{
    auto& prompter = common::prompter();
    if (const auto failure = dialog.check(data())) {
        prompter.error(QStringLiteral("入力エラー"), *failure);
        return;
    }
    const Review review = dialog.reviewSave(data(), m_master);
    if (review.refusal) {
        prompter.error(kErrorTitle, *review.refusal);
        return;
    }
    if (!prompter.ask(kQuestionTitle, review.question, common::Answers::YesNo))
        return;
    // Saving can still be refused after a passed review, since another workstation may have
    // changed the data while the question was open.
    if (const Refusal refusal = dialog.save(data())) {
        prompter.error(kErrorTitle, *refusal);
        return;
    }
    sub_search();
    dialog.close();
}

void MasterScreen::sub_delete()
{
    auto& prompter = common::prompter();
    // Kept in a variable so that review, question and delete all concern the same row, whatever
    // happens to the selection in between.
    const QString key = selectedKey();
    if (key.isEmpty()) {
        prompter.error(kErrorTitle, m_master.notSelectedForDelete());
        return;
    }
    const Review review = reviewDelete(key);
    if (review.refusal) {
        prompter.error(kErrorTitle, *review.refusal);
        return;
    }
    if (prompter.ask(kQuestionTitle, review.question, common::Answers::YesNo)) {
        if (const Refusal late = deleteSelected(key))
            prompter.error(kErrorTitle, *late);
    }
    // Reached after a "no" and after a late refusal as well, so the list then shows what is stored
    // now. Only a missing selection or a refusal by the review returns without reloading.
    sub_search();
}

Review MasterScreen::reviewDelete(const QString& key)
{
    // The screen's own refusal wins; the common review is made only when there is none.
    if (Refusal refusal = deleteRefusal(key))
        return {refusal};
    return master::reviewDelete(data(), m_master, key);
}

Refusal MasterScreen::deleteSelected(const QString& key)
{
    return deleteRow(data(), m_master, key);
}

} // namespace kovra::master
