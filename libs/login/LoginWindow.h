#pragma once

#include "libs/common/Screen.h"
#include "libs/login/LoggedIn.h"
#include "libs/login/LoginCheck.h"

class QLineEdit;

namespace kovra::login {

// The login window: product block with the version label, ID and password, "ログイン" and "終了".
// A failure in it ends the program.
class LoginWindow : public common::Screen {
    Q_OBJECT

public:
    LoginWindow(const LoginContext& context, LoggedInHandler onLoggedIn);

    void sub_login();
    void sub_logout();

protected:
    void closeRequested() override;
    void afterClose() override;

private:
    LoginContext m_context;
    LoggedInHandler m_onLoggedIn;
    QLineEdit* m_id = nullptr;
    QLineEdit* m_password = nullptr;
    bool m_loggedIn = false;
};

} // namespace kovra::login
