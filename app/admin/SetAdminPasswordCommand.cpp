#include "app/admin/Subcommands.h"
#include "db/AdminPassword.h"

#include <QTextStream>

namespace kovra::admin {

// set-admin-password: the built-in administrator's password, read as one line from standard input
// so that it never appears in a process list or a shell history.
int setAdminPassword(const Invocation& invocation)
{
    if (!invocation.arguments.isEmpty())
        return kBadArguments;
    const QString password = invocation.in.readLine();
    if (password.isEmpty()) {
        invocation.err << "標準入力からパスワードを1行で与えてください（空は不可）。\n";
        return kBadArguments;
    }
    db::admin_password::set(invocation.folder, password);
    invocation.out << "システム管理者のパスワードを設定しました。\n";
    return kSuccess;
}

} // namespace kovra::admin
