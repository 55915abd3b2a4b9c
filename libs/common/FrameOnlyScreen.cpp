/*
 * Fills a screen with nothing but a return button, whose click runs the screen's return step.
 */
#include "libs/common/FrameOnlyScreen.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovra::common {

FrameOnlyScreen::FrameOnlyScreen(const ScreenParams& params, const ScreenFrame& frame)
    : Screen(params, frame)
{
    // This stretch pushes the bar to the bottom; the one inside the bar pushes the button right.
    body()->addStretch(1);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    auto* back = new QPushButton(QStringLiteral("前画面へ戻る"), this);
    back->setObjectName(QStringLiteral("returnButton"));
    bar->addWidget(back);
    body()->addLayout(bar);
    on(back, &QPushButton::clicked, [this] { returnStep(); });
}

} // namespace kovra::common
