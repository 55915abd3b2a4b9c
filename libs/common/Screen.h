#pragma once

#include "libs/common/Prompter.h"
#include "libs/common/ScreenFrame.h"
#include "libs/common/ScreenParams.h"

#include <QWidget>
#include <exception>
#include <memory>

class QVBoxLayout;

namespace kovra::db {
class Connection;
}

namespace kovra::common {

// The text of a failure, as the failure box shows it behind "エラーが発生しました。\n".
QString describeFailure(std::exception_ptr failure);
// The failure box: "入力エラー" with "エラーが発生しました。\n" and the failure's text.
void showFailure(const QString& failureText);

// A top-level window of the program: titled "KOVRA-ZAD4", fixed size, at the handed position,
// with a title band. Every handler runs through `guard` (the event wrapper): an exception never
// reaches Qt's event loop but ends the screen through its failure step.
class Screen : public QWidget {
    Q_OBJECT

public:
    Screen(const ScreenParams& params, const ScreenFrame& frame);
    ~Screen() override;

    const ScreenParams& params() const { return m_params; }
    const ScreenFrame& frame() const { return m_frame; }
    // The window's position as "+x+y".
    QString get_top_position() const;

    // The event wrapper: runs `handler`; an exception runs the failure step with its text.
    template <class Handler> void guard(Handler&& handler)
    {
        if (m_failed)
            return;
        try {
            handler();
        } catch (...) {
            fail(describeFailure(std::current_exception()));
        }
    }

    // Connects a signal to a handler that runs through the event wrapper.
    template <class Sender, class Signal, class Handler>
    void on(Sender* sender, Signal signal, Handler handler)
    {
        connect(sender, signal, this, [this, handler](auto&&...) { guard(handler); });
    }

    // The return step: the screen's question, then close and show the parent again.
    void returnStep();
    // Closes the screen without a question (after a save that ends the screen, for example).
    void closeScreen();

    // Whether the failure step has run.
    bool failed() const { return m_failed; }

protected:
    // The area under the title band.
    QVBoxLayout* body() const { return m_body; }

    // This screen's connection to the data database, opened on first use and held until it ends.
    db::Connection& data();
    // Rolls back and closes every connection the screen holds. Screens with more override and call this.
    virtual void closeConnections();
    // What closing the window by its close box does; the return step unless a screen says otherwise.
    virtual void closeRequested();
    // The return step was confirmed; runs before the connections close.
    virtual void returnConfirmed() {}
    // Rolls back and closes the connections, shows the failure box, closes the window and shows the
    // parent again.
    virtual void fail(const QString& failureText);
    // After the window closed by the return or failure step: shows the parent again.
    virtual void afterClose();

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ScreenParams m_params;
    ScreenFrame m_frame;
    QVBoxLayout* m_body = nullptr;
    std::unique_ptr<db::Connection> m_data;
    bool m_closing = false;
    bool m_inCloseEvent = false;
    bool m_failed = false;
};

// The failure step of a screen that failed while it was being built: the failure box, then the
// parent shown again (a screen opened as a modal child leaves its owner as it was).
void reportOpenFailure(const ScreenParams& params, std::exception_ptr failure);

// Builds and shows a screen; a failure while building it runs the failure step.
template <class ScreenType> ScreenType* openScreen(const ScreenParams& params)
{
    try {
        auto* screen = new ScreenType(params);
        screen->show();
        return screen;
    } catch (...) {
        reportOpenFailure(params, std::current_exception());
        return nullptr;
    }
}

} // namespace kovra::common
