#include "db/AdminPassword.h"

#include "base/Failure.h"
#include "base/PrivateFile.h"
#include "base/ProgramFolder.h"
#include "db/Passwords.h"

#include <QFile>
#include <QSettings>

namespace kovra::db::admin_password {

namespace {
const QString kKey = QStringLiteral("administrator/password_hash");

QString storedHash(const ProgramFolder& folder)
{
    const QSettings settings(settingsFile(folder), QSettings::IniFormat);
    return settings.value(kKey).toString();
}
} // namespace

QString settingsFile(const ProgramFolder& folder)
{
    return folder.file(QStringLiteral("kovra.ini"));
}

bool isSet(const ProgramFolder& folder)
{
    return passwords::isHash(storedHash(folder));
}

bool matches(const ProgramFolder& folder, const QString& entered)
{
    const QString stored = storedHash(folder);
    // Only a hash counts: a plain value in the file never opens the administrator account.
    return passwords::isHash(stored) && passwords::matches(stored, entered);
}

void set(const ProgramFolder& folder, const QString& password)
{
    if (password.isEmpty())
        throw Failure(QStringLiteral("パスワードが空です。"));
    const QString path = settingsFile(folder);
    // The settings are rewritten through a temporary file that takes over the permissions of the
    // one it replaces, so the file must be private before the first hash goes in.
    if (!QFile::exists(path))
        createPrivateFile(path);
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(kKey, passwords::hash(password));
        settings.sync();
        if (settings.status() != QSettings::NoError)
            throw Failure(QStringLiteral("設定ファイルに書き込めません: %1").arg(path));
    }
    withholdFromOthers(path);
}

} // namespace kovra::db::admin_password
