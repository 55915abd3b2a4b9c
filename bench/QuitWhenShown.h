#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWindow>
#include <unistd.h>

namespace kovra::bench {

// Ends the program once its first window is on the screen and painted: how the programs of the
// start-up benchmark say that they are up. The exit is immediate (no teardown), since only the way
// up is measured; the event loop's own exit would be lost where the window appears before it runs.
class QuitWhenShown : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow*>(watched)->isExposed())
            // Queued: the window paints while the expose is handled.
            QMetaObject::invokeMethod(
                this, [] { _exit(0); }, Qt::QueuedConnection);
        return false;
    }
};

} // namespace kovra::bench
