#include "libs/common/Screen.h"

#include "base/Failure.h"
#include "db/Connection.h"
#include "libs/common/Appearance.h"
#include "libs/common/WindowPosition.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace kovra::common {

Screen::Screen(const ScreenParams& params, const ScreenFrame& frame)
    : m_params(params)
    , m_frame(frame)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kWindowTitle);
    setFixedSize(frame.size);
    move(parsePosition(params.position));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeTitleBand(frame.band, this));
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(m_body, 1);
}

Screen::~Screen() = default;

QString Screen::get_top_position() const
{
    return positionText(this);
}

db::Connection& Screen::data()
{
    if (!m_data)
        m_data = db::Connection::open(m_params.connectionString);
    return *m_data;
}

void Screen::closeConnections()
{
    if (m_data)
        m_data->rollbackAndClose();
    m_data.reset();
}

void Screen::returnStep()
{
    if (!prompter().ask(QStringLiteral("確認"), m_frame.returnQuestion, m_frame.returnAnswers))
        return;
    returnConfirmed();
    closeScreen();
}

void Screen::closeScreen()
{
    closeConnections();
    m_closing = true;
    // Inside the close box's event the window closes by accepting that event.
    if (!m_inCloseEvent)
        close();
    afterClose();
}

void Screen::closeRequested()
{
    returnStep();
}

void showFailure(const QString& failureText)
{
    prompter().error(QStringLiteral("入力エラー"), QStringLiteral("エラーが発生しました。\n") + failureText);
}

void Screen::fail(const QString& failureText)
{
    m_failed = true;
    // Let go of the database before the box waits for the user: a box left open on one
    // workstation must not keep the others out.
    closeConnections();
    showFailure(failureText);
    closeScreen();
}

void reportOpenFailure(const ScreenParams& params, std::exception_ptr failure)
{
    showFailure(describeFailure(failure));
    // A modal child returns to its owner, which never left the screen.
    if (params.parent && !params.owner)
        params.parent->show();
}

void Screen::afterClose()
{
    if (m_params.parent)
        m_params.parent->show();
}

bool Screen::event(QEvent* event)
{
    if (m_failed || m_closing)
        return QWidget::event(event);
    // Key, mouse and window events of the screen itself pass through the event wrapper too.
    bool handled = false;
    guard([&] { handled = QWidget::event(event); });
    return handled;
}

void Screen::closeEvent(QCloseEvent* event)
{
    if (!m_closing) {
        m_inCloseEvent = true;
        guard([this] { closeRequested(); });
        m_inCloseEvent = false;
    }
    event->setAccepted(m_closing);
}

QString describeFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Failure& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("不明なエラー");
    }
}

} // namespace kovra::common
