/*
 * Probes a server's address directly and uses the answer to choose between two explanations for a
 * failed connection.
 */
#include "db/ServerReach.h"

#include "db/ServerAddress.h"

#include <QFileInfo>
#include <QTcpSocket>

namespace kovra::db::server_reach {

namespace {
constexpr int kProbeTimeoutMs = 3000;
}

bool isListening(const ServerAddress& server)
{
    // Host "/tmp" with port 5432 looks for "/tmp/.s.PGSQL.5432"; only the file's presence is
    // tested.
    if (server.host.startsWith(u'/'))
        return QFileInfo::exists(QStringLiteral("%1/.s.PGSQL.%2").arg(server.host).arg(server.port));
    QTcpSocket socket;
    // Blocks the caller for up to three seconds. The cast keeps the whole range that
    // ServerAddress::parse() accepts, 1 to 65535.
    socket.connectToHost(server.host, quint16(server.port));
    return socket.waitForConnected(kProbeTimeoutMs);
}

QString refusal(const ServerAddress& server)
{
    const QString heading =
        QStringLiteral("データベースサーバーに接続できません: %1\n").arg(server.displayName());
    if (!isListening(server))
        return heading + QStringLiteral("サーバー %1 のポート %2 が応答しません。サーバーが起動しているか、"
                                        "サーバー名とポート番号が正しいかを確認してください。")
                             .arg(server.host)
                             .arg(server.port);
    return heading +
           QStringLiteral("サーバーは応答しましたが、接続を受け付けませんでした。ユーザー名、データベース名、"
                          "パスワード（~/.pgpass、権限 0600）と、サーバーの pg_hba.conf の設定を"
                          "確認してください。");
}

} // namespace kovra::db::server_reach
