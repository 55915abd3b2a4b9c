/*
 * Converts a semicolon-separated connection string into its fields and back. parse() takes the
 * string part by part, checks the value's characters before it looks at the key, and throws
 * through refuse() at the first part it can't accept. refuse() masks passwords before the string
 * goes into the message. connectionString() writes the text anew from the fields, so key order and
 * letter case of the input are not kept.
 */
#include "db/ServerAddress.h"

#include "db/DbError.h"

#include <QRegularExpression>
#include <QStringList>

namespace kovra::db {

namespace {

const QString kDriver = QStringLiteral("{PostgreSQL}");
// libpq's own values; anything else would reach the driver's option text unchecked.
const QStringList kSslModes{QStringLiteral("disable"),   QStringLiteral("allow"),
                            QStringLiteral("prefer"),    QStringLiteral("require"),
                            QStringLiteral("verify-ca"), QStringLiteral("verify-full")};

// The connection string as a message may repeat it: a password typed into it is left out.
QString withoutPassword(const QString& connectionString)
{
    // The match runs to the next semicolon and the key stays as typed: "PWD=abc;PORT=1" becomes
    // "PWD=****;PORT=1".
    static const QRegularExpression password(QStringLiteral("\\b(PWD|PASSWORD)=[^;]*"),
                                             QRegularExpression::CaseInsensitiveOption);
    return QString(connectionString).replace(password, QStringLiteral("\\1=****"));
}

// Never returns, so parse() can go on after each test as if it had passed, for example with
// `equals` at 0 or more.
[[noreturn]] void refuse(const QString& connectionString, const QString& reason)
{
    throw DbError(QStringLiteral("データベースサーバーの接続文字列が正しくありません: %1\n%2")
                      .arg(withoutPassword(connectionString), reason));
}

// The driver's option text takes values unquoted: keep them to characters that cannot start
// another option.
bool isPlainValue(const QString& value)
{
    for (const QChar c : value)
        if (c.isSpace() || c == u'\'' || c == u'\\' || c == u'=' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace

// Only looks for the driver text; a string that passes here can still be refused by parse().
bool ServerAddress::isServer(const QString& connectionString)
{
    return connectionString.contains(QStringLiteral("DRIVER=") + kDriver, Qt::CaseInsensitive);
}

ServerAddress ServerAddress::parse(const QString& connectionString)
{
    ServerAddress address;
    bool hasPort = false;
    // Empty parts are skipped, so a closing semicolon does no harm. When a key is repeated, the
    // later value replaces the earlier one.
    for (const QString& part : connectionString.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(u'=');
        if (equals < 0)
            refuse(connectionString, QStringLiteral("「%1」は「名前=値」の形ではありません。").arg(part));
        const QString key = part.left(equals).trimmed().toUpper();
        const QString value = part.mid(equals + 1).trimmed();
        // Comes before the key is looked at, so it covers each value. Semicolons need no test,
        // since the split has already removed them.
        if (!isPlainValue(value))
            refuse(connectionString, QStringLiteral("%1 の値に空白や引用符は使えません。").arg(key));
        if (key == QStringLiteral("DRIVER")) {
            if (value.compare(kDriver, Qt::CaseInsensitive) != 0)
                refuse(connectionString, QStringLiteral("DRIVER は %1 です。").arg(kDriver));
        } else if (key == QStringLiteral("SERVER")) {
            address.host = value;
        } else if (key == QStringLiteral("PORT")) {
            // An empty or non-numeric value leaves hasPort false; 0 and 65536 convert but fall
            // outside the range. Without a PORT part the default 5432 stays.
            address.port = value.toInt(&hasPort);
            if (!hasPort || address.port < 1 || address.port > 65535)
                refuse(connectionString, QStringLiteral("PORT は 1 から 65535 までの数字です。"));
        } else if (key == QStringLiteral("DATABASE")) {
            address.database = value;
        } else if (key == QStringLiteral("UID")) {
            address.user = value;
        } else if (key == QStringLiteral("SSLMODE")) {
            // Compared with exact case, unlike the keys and the driver name: "Require" is refused,
            // and so is an empty value.
            if (!kSslModes.contains(value))
                refuse(connectionString, QStringLiteral("SSLMODE は %1 のいずれかです。")
                                             .arg(kSslModes.join(QStringLiteral("、"))));
            address.sslMode = value;
        } else if (key == QStringLiteral("PWD") || key == QStringLiteral("PASSWORD")) {
            refuse(
                connectionString,
                QStringLiteral("パスワードは接続文字列に書けません。サーバーのパスワードは ~/.pgpass（権限 "
                               "0600）に書いてください。"));
        } else {
            refuse(connectionString, QStringLiteral("%1 という項目は使えません。").arg(key));
        }
    }
    // Checked after the loop because the parts may come in any order. "SERVER=" with nothing after
    // it counts as missing too.
    if (address.host.isEmpty())
        refuse(connectionString, QStringLiteral("SERVER（サーバー名）がありません。"));
    if (address.database.isEmpty())
        refuse(connectionString, QStringLiteral("DATABASE（データベース名）がありません。"));
    return address;
}

QString ServerAddress::connectionString() const
{
    // One arg() call fills all four places in a single pass, so a "%2" inside a value is not taken
    // for a placeholder. The port is written even when it is the default.
    QString text = QStringLiteral("DRIVER=%1;SERVER=%2;PORT=%3;DATABASE=%4;")
                       .arg(kDriver, host, QString::number(port), database);
    if (!user.isEmpty())
        text += QStringLiteral("UID=%1;").arg(user);
    if (!sslMode.isEmpty())
        text += QStringLiteral("SSLMODE=%1;").arg(sslMode);
    return text;
}

QString ServerAddress::displayName() const
{
    QString name = QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database);
    if (!user.isEmpty())
        name += QStringLiteral("（ユーザー %1）").arg(user);
    return name;
}

} // namespace kovra::db
