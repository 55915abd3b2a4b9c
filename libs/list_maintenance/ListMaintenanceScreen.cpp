/*
 * Lists the choices of the free lists and starts adding, changing and deleting them. The selected
 * row is the source of a choice's identity: its columns, found by heading, give the kind and code
 * as key and the category and item as label. Changing hands the key to ListItemDialog, while
 * deleting passes key and label to the store.
 */
#include "libs/list_maintenance/ListMaintenanceScreen.h"

#include "libs/common/ScreenCatalog.h"
#include "libs/list_maintenance/ListItemDialog.h"
#include "libs/master/MasterListModel.h"

#include <QPushButton>

namespace kovra::list_maintenance {

namespace {
// Only the selection messages come from here: the steps of this screen are its own.
const master::KeyedMaster& listMaster()
{
    static const master::KeyedMaster list =
        master::keyedMaster(QStringLiteral("M_CODE"), QStringLiteral("CODE"), QString(),
                            QStringLiteral("コード"), QStringLiteral("任意リスト項目"));
    return list;
}
} // namespace

ListMaintenanceScreen::ListMaintenanceScreen(const common::ScreenParams& params)
    : MasterScreen(params, common::ScreenId::ListMaintenance, listMaster())
{}

void ListMaintenanceScreen::sub_search()
{
    loadList(choiceList());
}

void ListMaintenanceScreen::loadInitialList()
{
    sub_search();
    // Without a switched-on list item there is nothing to add a choice to; the choices stay
    // correctable and deletable.
    bool anyItem = false;
    // Once one item is found, the || skips the query for the remaining categories.
    for (const InfoCategory& category : get_info(data()))
        anyItem = anyItem || !get_koumoku(data(), category.code).isEmpty();
    if (!anyItem) {
        // Found by its object name, so the name here must match the one the button was given.
        auto* add = findChild<QPushButton*>(QStringLiteral("addButton"));
        add->setEnabled(false);
        add->setToolTip(QStringLiteral("使用中の任意リスト項目がないため追加できません。"
                                       "リスト項目はシステム設定で使用にします。"));
    }
}

void ListMaintenanceScreen::call_kmk_insupd(master::DialogMode mode)
{
    // Stays empty when adding, which the dialog takes as a new choice.
    std::optional<ChoiceKey> selected;
    if (mode == master::DialogMode::Change)
        selected = selectedChoice();
    // This dialog opens where the screen stands now.
    showDialog(std::make_unique<ListItemDialog>(this, get_top_position(), data(), selected), mode);
}

QString ListMaintenanceScreen::selectedColumn(const QString& heading) const
{
    // Looked up by heading rather than by a fixed position, so reordering the columns does no
    // harm, but renaming a heading in the list must be repeated here.
    return selectedRow().value(listModel()->list().headings.indexOf(heading));
}

ChoiceKey ListMaintenanceScreen::selectedChoice() const
{
    return {selectedColumn(QStringLiteral("コード区分")).toInt(), selectedColumn(QStringLiteral("コード"))};
}

ChoiceLabel ListMaintenanceScreen::selectedLabel() const
{
    return {selectedColumn(QStringLiteral("情報")), selectedColumn(QStringLiteral("項目名"))};
}

master::Review ListMaintenanceScreen::reviewDelete(const QString&)
{
    const ChoiceKey choice = selectedChoice();
    if (Refusal refusal = list_maintenance::deleteRefusal(data(), selectedLabel(), choice))
        return {refusal};
    return {std::nullopt, selectedLabel().deleteQuestion(choice.code)};
}

// Reads key and label from the selected row again, so the selection must still be the one that
// reviewDelete asked about.
master::Refusal ListMaintenanceScreen::deleteSelected(const QString&)
{
    return deleteChoice(data(), selectedLabel(), selectedChoice());
}

QString ListMaintenanceScreen::selectedGone() const
{
    return selectedLabel().goneOnChange(selectedChoice().code);
}

// An ordinary function of this namespace, not the program's entry point. The screen is already
// open when it is returned.
ListMaintenanceScreen* main(const common::ScreenParams& params)
{
    auto* screen = new ListMaintenanceScreen(params);
    screen->open();
    return screen;
}

} // namespace kovra::list_maintenance
