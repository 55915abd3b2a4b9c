#pragma once

#include <QString>
#include <functional>

namespace kovra::login {

// What a successful login hands over to the menu: the start of the screen parameters.
struct LoggedIn {
    QString connectionString;
    QString userId; // as typed
    QString userName;
    QString position; // where the login window stood, "+x+y"
};

// Opens what follows a successful login; the program's start-up wiring decides what that is.
using LoggedInHandler = std::function<void(const LoggedIn&)>;

} // namespace kovra::login
