/*
 * Takes the program from launch to a waiting login window, or to an exit status. The instance
 * guard comes first, so a second copy touches neither the administrator password nor the
 * databases. The password comes next, then the start-up state, and a version difference leads to
 * the upgrade offer in place of the login window. An exception in the steps after the guard is
 * shown and becomes status 1.
 */
#include "libs/login/LoginStart.h"

#include "db/AdminPassword.h"
#include "db/DatabaseUpgrade.h"
#include "libs/common/Clock.h"
#include "libs/common/InstanceGuard.h"
#include "libs/common/Prompter.h"
#include "libs/common/Screen.h"
#include "libs/login/LoginWindow.h"
#include "libs/login/Startup.h"

namespace kovra::login {

namespace {

// Giving up the password or answering the upgrade offer ends with 0, so these two values mark a
// second copy and a failure.
constexpr int kSecondCopy = -1;
constexpr int kFailed = 1;

// The first start of an installation has no administrator password: ask for one, twice.
// False when the user gives up.
bool ensureAdministratorPassword(const db::ProgramFolder& folder)
{
    const QString title = QStringLiteral("KOVRA-ZAD4 初期設定");
    // An empty entry or a mismatch starts again from the first question. Nothing is stored until
    // both entries agree, so giving up at either one leaves the password unset.
    while (!db::admin_password::isSet(folder)) {
        const auto first = common::prompter().askSecret(
            title, QStringLiteral("システム管理者（ID: system）のパスワードを設定してください。"));
        if (!first)
            return false;
        if (first->isEmpty()) {
            common::prompter().error(QStringLiteral("入力エラー"),
                                     QStringLiteral("パスワードを入力してください。"));
            continue;
        }
        const auto second =
            common::prompter().askSecret(title, QStringLiteral("確認のため、もう一度入力してください。"));
        if (!second)
            return false;
        if (*first != *second) {
            common::prompter().error(QStringLiteral("入力エラー"),
                                     QStringLiteral("パスワードが一致しません。"));
            continue;
        }
        db::admin_password::set(folder, *first);
    }
    return true;
}

// Both answers end the program: the state was read before the upgrade, so no login may go on with
// it. An exception from the upgrade passes to the handler in start.
int offerUpgrade(const db::ProgramFolder& folder, const StartupState& state)
{
    if (!common::prompter().ask(
            QStringLiteral("確認"),
            QStringLiteral("データベースのバージョンが異なります。\nデータベースの更新が必要です。\n"
                           "データベースの更新を行いますか？"),
            common::Answers::YesNo))
        return 0;
    db::upgrade::run({state.dataFolder, state.dataFileName, folder.templateDatabase(),
                      state.workstationVersion, common::now()});
    common::prompter().information(
        QStringLiteral("情報"),
        QStringLiteral("データベースの更新が完了しました。\n再起動が必要なのでKOVRAを終了します。"));
    return 0;
}

} // namespace

std::optional<int> start(const db::ProgramFolder& folder, common::InstanceGuard& guard,
                         LoggedInHandler onLoggedIn)
{
    const db::Workstation& self = db::Workstation::current();
    if (!guard.acquire()) {
        common::prompter().error(QStringLiteral("エラー"), QStringLiteral("すでにKOVRA4が起動しています"));
        guard.askRunningCopyToRaise();
        return kSecondCopy;
    }
    // Connected only once the guard is held; as context object, the guard also ends the connection
    // when it is destroyed.
    QObject::connect(&guard, &common::InstanceGuard::raiseRequested, &guard, &common::raiseCurrentWindow);

    try {
        if (!ensureAdministratorPassword(folder))
            return 0;
        const StartupState state = readStartup(folder);
        if (upgradeOffered(state))
            return offerUpgrade(folder, state);
        // Created with new because the window must outlive this function.
        auto* window = new LoginWindow(LoginContext{folder, state, self}, std::move(onLoggedIn));
        window->show();
        return std::nullopt;
    } catch (...) {
        common::showFailure(common::describeFailure(std::current_exception()));
    }
    return kFailed;
}

} // namespace kovra::login
