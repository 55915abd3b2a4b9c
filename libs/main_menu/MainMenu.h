#pragma once

#include "libs/common/Screen.h"
#include "libs/common/ScreenCatalog.h"

#include <QPushButton>
#include <array>
#include <functional>

namespace kovra::main_menu {

// Opens the work screen behind a menu button with the screen parameters the menu hands it.
using WorkScreenOpener = std::function<void(common::ScreenId, const common::ScreenParams&)>;

// The system's home window: thirteen work-screen buttons enabled by the user's permissions,
// and "システム終了". Failures here end the program.
class MainMenu : public common::Screen {
    Q_OBJECT

public:
    MainMenu(const QString& connectionString, const QString& userId, const QString& userName,
             const QString& position, WorkScreenOpener openWorkScreen);

    QPushButton* button(int index) const { return m_buttons.at(static_cast<std::size_t>(index)); }

protected:
    void closeRequested() override;
    void afterClose() override;

private:
    void openScreen(common::ScreenId id);

    WorkScreenOpener m_openWorkScreen;
    std::array<QPushButton*, common::kScreenCount> m_buttons{};
};

// Builds and shows the menu; called once per run by the login.
MainMenu* main(const QString& connectionString, const QString& userId, const QString& userName,
               const QString& position, WorkScreenOpener openWorkScreen);

} // namespace kovra::main_menu
