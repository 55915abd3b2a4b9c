/*
 * Shows the unfiltered ward list and opens WardDialog to add or change a ward.
 */
#include "libs/ward_master/WardMasterScreen.h"

#include "libs/common/ScreenCatalog.h"
#include "libs/ward_master/WardDialog.h"
#include "libs/ward_master/WardStore.h"

namespace kovra::ward_master {

WardMasterScreen::WardMasterScreen(const common::ScreenParams& params)
    : MasterScreen(params, common::ScreenId::WardMaster, wardMaster())
{}

void WardMasterScreen::sub_search()
{
    loadList(wardList());
}

void WardMasterScreen::call_ward_insupd(master::DialogMode mode)
{
    showDialog(std::make_unique<WardDialog>(this, params().position), mode);
}

WardMasterScreen* main(const common::ScreenParams& params)
{
    // The screen is complete before open() runs, so virtual calls from there reach sub_search()
    // and openDialog() of this class.
    auto* screen = new WardMasterScreen(params);
    screen->open();
    return screen;
}

} // namespace kovra::ward_master
