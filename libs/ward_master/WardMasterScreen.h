#pragma once

#include "libs/master/MasterScreen.h"

namespace kovra::ward_master {

// "病棟マスタ保守": every ward, no search area.
class WardMasterScreen : public master::MasterScreen {
    Q_OBJECT

public:
    explicit WardMasterScreen(const common::ScreenParams& params);

    void sub_search() override;
    // Adds a ward or changes the selected one.
    void call_ward_insupd(master::DialogMode mode);

protected:
    void openDialog(master::DialogMode mode) override { call_ward_insupd(mode); }
};

// Opens the screen with the parameters the menu hands over.
WardMasterScreen* main(const common::ScreenParams& params);

} // namespace kovra::ward_master
