/*
 * Builds the login window and turns its buttons and the Enter key into a login or the end of the
 * program. sub_login hands the typed values to checkLogin; a refusal is shown and the window
 * stays, while an accepted login calls the handler and closes it. Ending without a login closes it
 * as well, so both ways meet in afterClose, where m_loggedIn decides whether the program stops.
 */
#include "libs/login/LoginWindow.h"

#include "libs/common/Appearance.h"
#include "libs/common/Clock.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovra::login {

namespace {

const common::ScreenFrame kLoginFrame{QSize(530, 220), QStringLiteral("ＫＯＶＲＡ－RIR４"), QString(),
                                      common::Answers::OkCancel};

// The width is that of twenty capital M's in the field's own font: at 10 pixels for an M, 200
// pixels. It limits only what is visible, not how much can be typed.
QLineEdit* twentyCharacterField(QWidget* parent, const QString& objectName)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 20);
    return field;
}

QWidget* productBlock(const LoginContext& context, QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    auto* image = new QLabel(block);
    image->setFixedSize(120, 120);
    // The picture is fitted into the square without distortion, so one of 240 by 120 is drawn at
    // 120 by 60. If the file cannot be loaded, the label keeps its size and stays blank.
    image->setPixmap(QPixmap(context.folder.file(QStringLiteral("files/orven.png")))
                         .scaled(120, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    row->addWidget(image);

    auto* lines = new QVBoxLayout;
    lines->addWidget(
        new QLabel(QStringLiteral("KOVRA - Surveillance System of Surgical Site Infections"), block));
    auto* committee = new QLabel(QStringLiteral("手術部位感染サーベイランス委員会"), block);
    // font() returns a read-only reference, so the change is made on a copy and set back.
    QFont committeeFont = committee->font();
    committeeFont.setBold(true);
    committeeFont.setPointSize(committeeFont.pointSize() + 3);
    committee->setFont(committeeFont);
    committee->setStyleSheet(QStringLiteral("color: blue;"));
    lines->addWidget(committee);
    auto* version = new QLabel(versionLabel(context.startup), block);
    version->setObjectName(QStringLiteral("versionLabel"));
    lines->addWidget(version);
    lines->addWidget(new QLabel(QStringLiteral("© 手術部位感染サーベイランス委員会"), block));
    row->addLayout(lines, 1);
    return block;
}

} // namespace

// No user is known yet, so the base class gets only the connection string. The context is kept as
// a copy, because the window lives on after the caller's objects are gone.
LoginWindow::LoginWindow(const LoginContext& context, LoggedInHandler onLoggedIn)
    : Screen(common::ScreenParams{.connectionString = context.startup.connectionString}, kLoginFrame)
    , m_context(context)
    , m_onLoggedIn(std::move(onLoggedIn))
{
    body()->setContentsMargins(4, 2, 4, 0);
    body()->setSpacing(2);
    body()->addWidget(productBlock(context, this));

    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("ＩＤ"), this));
    m_id = twentyCharacterField(this, QStringLiteral("idField"));
    fields->addWidget(m_id);
    fields->addSpacing(12);
    fields->addWidget(new QLabel(QStringLiteral("パスワード"), this));
    m_password = twentyCharacterField(this, QStringLiteral("passwordField"));
    m_password->setEchoMode(QLineEdit::Password);
    fields->addWidget(m_password);
    fields->addStretch(1);
    body()->addLayout(fields);

    auto* bar = new QWidget(this);
    common::setBackground(bar, common::kTitleBandColor);
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(4, 3, 4, 3);
    buttons->addStretch(1);
    auto* login = new QPushButton(QStringLiteral("ログイン"), bar);
    login->setObjectName(QStringLiteral("loginButton"));
    auto* exit = new QPushButton(QStringLiteral("終了"), bar);
    exit->setObjectName(QStringLiteral("exitButton"));
    buttons->addWidget(login);
    buttons->addWidget(exit);
    body()->addWidget(bar);

    // Enter in the ID field only moves on to the password; Enter there does the same as the login
    // button.
    on(m_id, &QLineEdit::returnPressed, [this] { m_password->setFocus(); });
    on(m_password, &QLineEdit::returnPressed, [this] { sub_login(); });
    on(login, &QPushButton::clicked, [this] { sub_login(); });
    on(exit, &QPushButton::clicked, [this] { sub_logout(); });
    m_id->setFocus();
}

void LoginWindow::sub_login()
{
    const QString userId = m_id->text();
    // Each try uses the start-up state read before the window opened; only the time is taken anew.
    const LoginResult result = checkLogin(m_context, userId, m_password->text(), common::now());
    if (!result.accepted) {
        if (result.box == LoginResult::Box::Error)
            common::prompter().error(result.title, result.message);
        else
            common::prompter().information(result.title, result.message);
        // Both fields keep their text, so the user can correct it and try again.
        return;
    }
    // The handler runs before the flag is set: if it throws, m_loggedIn stays false and closing
    // the window still ends the program. closeScreen comes last because afterClose reads the flag.
    m_onLoggedIn({m_context.startup.connectionString, userId, result.displayName, get_top_position()});
    m_loggedIn = true;
    closeScreen();
}

void LoginWindow::sub_logout()
{
    closeScreen();
}

// Goes through sub_logout so that a close request and the "終了" button end alike.
void LoginWindow::closeRequested()
{
    sub_logout();
}

void LoginWindow::afterClose()
{
    // The menu carries on after a login; otherwise closing the login window ends the program.
    if (!m_loggedIn)
        QCoreApplication::exit(failed() ? 1 : 0);
}

} // namespace kovra::login
