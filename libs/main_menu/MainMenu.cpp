/*
 * Shows the home window, with one button for each entry of the screen catalogue, and passes a
 * click to the opener it was given. The constructor reads the permissions once and sets the
 * buttons by them. Opening a work screen only hides the menu, because closing it ends the program.
 * The way out is closeRequested, which asks, records the logout and closes; afterClose then stops
 * the event loop.
 */
#include "libs/main_menu/MainMenu.h"

#include "libs/common/Appearance.h"
#include "libs/common/Clock.h"
#include "libs/main_menu/MenuRules.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kovra::main_menu {

namespace {

const common::ScreenFrame kMenuFrame{QSize(800, 484), QStringLiteral("ＫＯＶＲＡ－RIR４"), QString(),
                                     common::Answers::OkCancel};

QLabel* header(const QString& text, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(4);
    common::setBackground(label, colour);
    return label;
}

} // namespace

MainMenu::MainMenu(const QString& connectionString, const QString& userId, const QString& userName,
                   const QString& position, WorkScreenOpener openWorkScreen)
    : Screen(
          common::ScreenParams{connectionString, userId, userName, QStringLiteral("0"), QString(), position},
          kMenuFrame)
    , m_openWorkScreen(std::move(openWorkScreen))
{
    common::addTitleBandNote(this, QStringLiteral("ログイン者：") + userName, QStringLiteral("loggedInUser"));
    // Each button needs both answers. Without a data database all permissions are lacking, so only
    // the MasterOrNoData buttons stay enabled.
    const bool dataPresent = dataDatabasePresent(connectionString);
    const Permissions permissions = readPermissions(connectionString, userId);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(header(QStringLiteral("入力・検索等メニュー"), QColor(0xA9, 0xF5, 0xD0), this), 0, 0);
    grid->addWidget(header(QStringLiteral("保守メニュー"), QColor(0xF2, 0xF5, 0xA9), this), 0, 1);

    const auto& catalog = common::screenCatalog();
    for (int i = 0; i < common::kScreenCount; ++i) {
        const common::ScreenEntry& entry = catalog.at(static_cast<std::size_t>(i));
        auto* button = new QPushButton(entry.caption, this);
        button->setObjectName(entry.module);
        button->setMinimumHeight(28);
        button->setEnabled(buttonEnabled(entry.needs, permissions, dataPresent));
        const bool inputMenu = i < common::kInputMenuCount;
        // The position in the catalogue decides the place, and row 0 holds the headers. If
        // kInputMenuCount is 4, entry 3 goes to row 4 on the left and entry 4 to row 1 on the
        // right.
        grid->addWidget(button, 1 + (inputMenu ? i : i - common::kInputMenuCount), inputMenu ? 0 : 1);
        // The id is copied into the lambda, which runs long after the loop variables are gone.
        on(button, &QPushButton::clicked, [this, id = entry.id] { openScreen(id); });
        // Stored under the catalogue index, so button(i) returns the button of entry i.
        m_buttons.at(static_cast<std::size_t>(i)) = button;
    }
    body()->addLayout(grid);
    body()->addStretch(1);

    auto* end = new QPushButton(QStringLiteral("システム終了"), this);
    end->setObjectName(QStringLiteral("endButton"));
    end->setMinimumHeight(32);
    end->setStyleSheet(QStringLiteral("QPushButton { color: #FF4500; background-color: #F0F8FF; }"));
    body()->addWidget(end);
    // Takes the same path as a close request, so the end button cannot skip the question or the
    // logout record.
    on(end, &QPushButton::clicked, [this] { closeRequested(); });
}

void MainMenu::openScreen(common::ScreenId id)
{
    // The values are matched by position, so their order must follow the fields of ScreenParams.
    // The window position is read now, before hiding, so the work screen gets the place where the
    // menu currently stands.
    const common::ScreenParams handed{params().connectionString,
                                      params().userId,
                                      params().userName,
                                      QStringLiteral("0"),
                                      QString(),
                                      get_top_position(),
                                      nullptr,
                                      this};
    hide();
    m_openWorkScreen(id, handed);
}

// Without an OK, the menu stays open and nothing is recorded. The logout is written before
// closing, because the program ends once the window has closed.
void MainMenu::closeRequested()
{
    if (!common::prompter().ask(QStringLiteral("確認"),
                                QStringLiteral("システムを終了します。よろしいですか？"),
                                common::Answers::OkCancel))
        return;
    recordSystemEnd(params().connectionString, params().userId, common::now());
    closeScreen();
}

// The menu is the home window: when it closes, by its end question or a failure, the program ends.
void MainMenu::afterClose()
{
    QCoreApplication::exit(failed() ? 1 : 0);
}

// An ordinary function in this namespace, not the program's entry point. If the constructor
// throws, for example while reading permissions, no menu is shown.
MainMenu* main(const QString& connectionString, const QString& userId, const QString& userName,
               const QString& position, WorkScreenOpener openWorkScreen)
{
    auto* menu = new MainMenu(connectionString, userId, userName, position, std::move(openWorkScreen));
    menu->show();
    return menu;
}

} // namespace kovra::main_menu
