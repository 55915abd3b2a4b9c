/*
 * Keeps one copy per user by way of a named local socket. `acquire` first tries to connect: an
 * answer means another copy runs, silence leads to clearing the name and listening on it. A later
 * copy then calls `askRunningCopyToRaise`, whose short message makes the listening copy emit
 * `raiseRequested`; raising the window is left to whoever connects that signal.
 */
#include "libs/common/InstanceGuard.h"

#include "libs/common/Appearance.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace kovra::common {

namespace {
const QByteArray kRaise = QByteArrayLiteral("raise\n");
constexpr int kConnectTimeoutMs = 1000;
} // namespace

QString InstanceGuard::defaultName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return QStringLiteral("KOVRA4.0-") + user;
}

InstanceGuard::InstanceGuard(const QString& name, QObject* parent)
    : QObject(parent)
    , m_name(name)
{}

InstanceGuard::~InstanceGuard() = default;

bool InstanceGuard::acquire()
{
    // Ask first: listening with user-only access replaces an existing socket instead of failing.
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(kConnectTimeoutMs))
        return false;
    // Nobody answers: a socket left behind by a copy that ended abnormally is cleared.
    QLocalServer::removeServer(m_name);
    return listen();
}

bool InstanceGuard::listen()
{
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_name)) {
        // `m_server` is set only once listening has succeeded, so a failed attempt leaves it null.
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Compared without the line end: "raise" anywhere in the bytes just read is
                // enough.
                if (socket->readAll().contains(kRaise.trimmed()))
                    emit raiseRequested();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}

void InstanceGuard::askRunningCopyToRaise() const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return;
    socket.write(kRaise);
    // The write only fills a buffer; waiting sends it before the local socket is destroyed on
    // return.
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
}

void raiseCurrentWindow()
{
    // An open modal dialog goes first, since it blocks input to the windows behind it.
    QWidget* target = QApplication::activeModalWidget();
    if (!target) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->windowTitle() == kWindowTitle) {
                target = window;
                break;
            }
        }
    }
    if (!target)
        return;
    target->raise();
    target->activateWindow();
}

} // namespace kovra::common
