#include "libs/ward_master/WardMasterScreen.h"

#include "libs/ward_master/WardDialog.h"
#include "libs/ward_master/WardStore.h"

namespace kovra::ward_master {

WardMasterScreen::WardMasterScreen(const common::ScreenParams& params)
    : MasterScreen(params, QStringLiteral("ward_master"), wardMaster())
{}

void WardMasterScreen::sub_search()
{
    loadList(wardList());
}

void WardMasterScreen::call_ward_insupd(master::DialogMode mode)
{
    std::optional<StoredWard> stored;
    if (mode == master::DialogMode::Change) {
        stored = readWard(data(), selectedKey());
        if (!stored) {
            common::prompter().error(QStringLiteral("エラー"), wardMaster().goneOnChange(selectedKey()));
            return;
        }
    }
    showDialog(new WardDialog(this, params().position, stored));
}

WardMasterScreen* main(const common::ScreenParams& params)
{
    auto* screen = new WardMasterScreen(params);
    screen->open();
    return screen;
}

} // namespace kovra::ward_master
