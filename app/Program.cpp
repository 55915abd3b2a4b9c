/*
 * Brings the program up in a fixed order: launch finds the folder and sets icon, font and
 * translations, then run takes the instance guard, starts the login and enters the event loop. The
 * login calls back with the logged-in user, and that callback opens the menu with openWorkScreen
 * as its way to reach the screens.
 */
#include "app/Program.h"

#include "app/WorkScreens.h"
#include "base/ProgramFolder.h"
#include "libs/common/Appearance.h"
#include "libs/common/InstanceGuard.h"
#include "libs/common/Translations.h"
#include "libs/login/LoginStart.h"
#include "libs/main_menu/MainMenu.h"

#include <QApplication>
#include <QIcon>

namespace kovra::app {

std::optional<int> start(const db::ProgramFolder& folder, common::InstanceGuard& guard)
{
    return login::start(folder, guard, [](const login::LoggedIn& user) {
        main_menu::main(user.connectionString, user.userId, user.userName, user.position, &openWorkScreen);
    });
}

int run(const db::ProgramFolder& folder)
{
    // Windows come and go (the menu hides while a screen is open); the program ends explicitly.
    QApplication::setQuitOnLastWindowClosed(false);
    // A local of run, so the guard exists from before the login until the event loop has returned.
    common::InstanceGuard guard(common::InstanceGuard::defaultName());
    if (const std::optional<int> status = start(folder, guard))
        return *status;
    return QApplication::exec();
}

int launch()
{
    const db::ProgramFolder folder = db::ProgramFolder::ofApplication();
    QApplication::setWindowIcon(QIcon(folder.file(QStringLiteral("files/wolt.ico"))));
    common::applyApplicationFont();
    common::installQtTranslations();
    return run(folder);
}

} // namespace kovra::app
