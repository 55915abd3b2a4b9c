/*
 * Lists the benchmark rows and opens the dialog to add or change one. A procedure alone doesn't
 * identify a row, so deletion and its messages ignore the key passed in and build the full one
 * from the selected list row.
 */
#include "libs/janis_master/JanisMasterScreen.h"

#include "libs/common/ScreenCatalog.h"
#include "libs/common/WindowPosition.h"
#include "libs/janis_master/JanisDialog.h"
#include "libs/janis_master/JanisStore.h"

namespace kovra::janis_master {

namespace {
constexpr int kReloadedColumnWidth = 150;
}

JanisMasterScreen::JanisMasterScreen(const common::ScreenParams& params)
    : MasterScreen(params, common::ScreenId::JanisMaster, janisMaster())
{}

void JanisMasterScreen::loadInitialList()
{
    loadList(janisList());
    // Set after the first load, which therefore still uses the initial 100; later loads get 150.
    m_columnWidth = kReloadedColumnWidth;
}

void JanisMasterScreen::sub_search()
{
    loadList(janisList());
}

void JanisMasterScreen::call_detail_insupd(master::DialogMode mode)
{
    // The empty list tells the dialog that it starts a new row.
    const QStringList selected = mode == master::DialogMode::Change ? selectedRow() : QStringList{};
    // This dialog opens where the screen stands now, not where it was opened.
    showDialog(std::make_unique<JanisDialog>(this, common::positionText(this), get_ope(data()),
                                             get_detail(data()), selected),
               mode);
}

master::Review JanisMasterScreen::reviewDelete(const QString&)
{
    // Only the breakdown's name is needed before the question.
    return janis_master::reviewDelete(listedRow(selectedRow(), {}));
}

master::Refusal JanisMasterScreen::deleteSelected(const QString&)
{
    // The breakdown's code is needed here, not just its name, so the breakdowns are read again.
    deleteJanis(data(), listedRow(selectedRow(), get_detail(data())));
    return std::nullopt;
}

QString JanisMasterScreen::selectedGone() const
{
    return goneOnChange(listedRow(selectedRow(), {}));
}

JanisMasterScreen* main(const common::ScreenParams& params)
{
    auto* screen = new JanisMasterScreen(params);
    screen->open();
    return screen;
}

} // namespace kovra::janis_master
