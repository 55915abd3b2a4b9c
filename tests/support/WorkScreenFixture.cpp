/*
 * Creates the menu window and hands it to screens as their parent, with the connection string of
 * the fixture's own database.
 */
#include "support/WorkScreenFixture.h"

namespace kovra::test {

WorkScreenFixture::WorkScreenFixture(const QDateTime& now)
    : m_menu(new QWidget)
    , m_clock(now)
{}

WorkScreenFixture::~WorkScreenFixture()
{
    // The pointer is null if a screen already deleted the menu, and deleting null does nothing.
    delete m_menu;
}

common::ScreenParams WorkScreenFixture::screenParams(const QString& userId) const
{
    return {.connectionString = m_program.connectionString(),
            .userId = userId,
            .userName = QStringLiteral("管理者"),
            .position = QStringLiteral("+10+20"),
            .parent = m_menu};
}

} // namespace kovra::test
