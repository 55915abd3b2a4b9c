#pragma once

#include "libs/master/MasterScreen.h"

namespace kovra::master {
class SearchArea;
}

namespace kovra::user_master {

// "職員マスタ保守": staff searched by ID, name, reading and job, enrolled members only unless the
// box is unticked; always sorted by staff ID.
class UserMasterScreen : public master::MasterScreen {
    Q_OBJECT

public:
    explicit UserMasterScreen(const common::ScreenParams& params);

    void sub_search() override;
    // Adds a member or changes the selected one.
    void call_user_insupd(master::DialogMode mode);

protected:
    void openDialog(master::DialogMode mode) override { call_user_insupd(mode); }
    // Nobody deletes himself.
    std::optional<QString> deleteRefusal(const QString& key) const override;
    // Twelve pixels per character of the heading.
    int columnWidth(const QString& heading) const override;

private:
    master::SearchArea* m_search = nullptr;
};

// Opens the screen with the parameters the menu hands over.
UserMasterScreen* main(const common::ScreenParams& params);

} // namespace kovra::user_master
