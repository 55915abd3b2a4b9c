#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace kovra::common {

// One running copy per user: the first copy listens on a local socket under the guard's name and
// holds it until the process ends; a later copy finds it there and asks it to come forward.
class InstanceGuard : public QObject {
    Q_OBJECT

public:
    // "KOVRA4.0" with the user's name, so that each desktop user has a guard of their own.
    static QString defaultName();

    explicit InstanceGuard(const QString& name, QObject* parent = nullptr);
    ~InstanceGuard() override;

    // True when this is the first copy; the guard is then held.
    bool acquire();
    // A later copy: asks the running copy to bring its window forward.
    void askRunningCopyToRaise() const;

signals:
    void raiseRequested();

private:
    bool listen();

    QString m_name;
    QLocalServer* m_server = nullptr;
};

// Brings the running copy's current window ("KOVRA-ZAD4") to the front without moving it.
void raiseCurrentWindow();

} // namespace kovra::common
