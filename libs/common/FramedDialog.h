#pragma once

#include "libs/common/DialogFrame.h"

#include <QDialog>
#include <exception>

class QLabel;
class QVBoxLayout;

namespace kovra::common {

// A dialog of the program: titled "KOVRA-ZAD4", fixed size, modal, at the handed position, with a
// title band; closing deletes it. Its handlers run through `guard`, as a screen's do: an exception
// never reaches Qt's event loop but runs the dialog's failure step.
class FramedDialog : public QDialog {
    Q_OBJECT

public:
    FramedDialog(QWidget* owner, const DialogFrame& frame, const QPoint& position,
                 Qt::WindowModality modality);

    // The event wrapper: runs `handler`; an exception runs the failure step with its text.
    template <class Handler> void guard(Handler&& handler)
    {
        try {
            handler();
        } catch (...) {
            failWith(std::current_exception());
        }
    }

    // Connects a signal to a handler that runs through the event wrapper.
    template <class Sender, class Signal, class Handler>
    void on(Sender* sender, Signal signal, Handler handler)
    {
        connect(sender, signal, this, [this, handler](auto&&...) { guard(handler); });
    }

protected:
    // The title band and, under it, what the dialog adds.
    QVBoxLayout* frameLayout() const { return m_layout; }
    QLabel* titleBand() const { return m_band; }

    // The failure step: the failure box, then the dialog closes; its owner stays as it was.
    virtual void fail(const QString& failureText);

private:
    void failWith(std::exception_ptr failure);

    QVBoxLayout* m_layout = nullptr;
    QLabel* m_band = nullptr;
};

} // namespace kovra::common
