#pragma once

#include "base/ProgramFolder.h"
#include "db/Workstation.h"
#include "libs/login/Startup.h"

#include <QDateTime>
#include <QString>

namespace kovra::login {

inline const QString kAdministratorId = QStringLiteral("system");
inline const QString kAdministratorName = QStringLiteral("システム管理者");

// What the login check needs to know about this run.
struct LoginContext {
    db::ProgramFolder folder;
    StartupState startup;
    db::Workstation self;
};

struct LoginResult {
    bool accepted = false;
    // For a refusal: the box to show.
    enum class Box { Error, Information } box = Box::Information;
    QString title;
    QString message;
    // For an accepted login.
    QString displayName;
    bool administrator = false;
};

// The login check: the built-in administrator, else a staff member of M_USER; refuses an ID that
// is logged in on another workstation; for a staff member writes the login lock (and replaces a
// password left in plain form by its hash) in one commit.
LoginResult checkLogin(const LoginContext& context, const QString& userId, const QString& password,
                       const QDateTime& now);

} // namespace kovra::login
