#pragma once

#include "libs/master/MasterScreen.h"

namespace kovra::master {
class SearchArea;
}

namespace kovra::patient_master {

// "患者マスタ保守": patients searched by ID, name and reading; in the view's order at opening,
// sorted by patient ID after a search.
class PatientMasterScreen : public master::MasterScreen {
    Q_OBJECT

public:
    explicit PatientMasterScreen(const common::ScreenParams& params);

    void sub_search() override;
    // Adds a patient or changes the selected one (the add from the surgery record screen is
    // call_pref_insupd_3).
    void call_pref_insupd(master::DialogMode mode);

protected:
    void loadInitialList() override;
    void openDialog(master::DialogMode mode) override { call_pref_insupd(mode); }

private:
    master::SearchArea* m_search = nullptr;
};

// Opens the screen with the parameters the menu hands over.
PatientMasterScreen* main(const common::ScreenParams& params);

} // namespace kovra::patient_master
