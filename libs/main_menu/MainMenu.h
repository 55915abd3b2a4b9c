#pragma once

#include "libs/common/Screen.h"
#include "libs/main_menu/ScreenCatalog.h"

#include <QPushButton>
#include <array>

namespace kovra::main_menu {

// The system's home window: thirteen work-screen buttons enabled by the user's permissions,
// and "システム終了". Failures here end the program.
class MainMenu : public common::Screen {
    Q_OBJECT

public:
    MainMenu(const QString& connectionString, const QString& userId, const QString& userName,
             const QString& position);

    QPushButton* button(int index) const { return m_buttons.at(static_cast<std::size_t>(index)); }

protected:
    void closeRequested() override;
    void afterClose() override;

private:
    void openScreen(const ScreenEntry& entry);

    std::array<QPushButton*, kScreenCount> m_buttons{};
};

// Builds and shows the menu; called once per run by the login.
MainMenu* main(const QString& connectionString, const QString& userId, const QString& userName,
               const QString& position);

} // namespace kovra::main_menu
