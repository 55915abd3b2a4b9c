#pragma once

#include "db/Connection.h"
#include "libs/common/ScreenParams.h"
#include "support/ProgramFolderFixture.h"
#include "support/ScreenDriver.h"
#include "support/ScriptedPrompter.h"

#include <QWidget>
#include <memory>

namespace kovra::test {

// What each function of a master screen test starts from: a fresh program folder with its data
// database open, the scripted prompter, and the menu window that the screens open over. The test's
// init() and cleanup() slots call startFixture() and endFixture().
class MasterScreenFixture {
protected:
    void startFixture()
    {
        m_fixture = std::make_unique<ProgramFolderFixture>();
        m_data = m_fixture->data();
        m_prompter = std::make_unique<ScriptedPrompter>();
    }

    // The screens' windows go first: they hold connections to the folder's databases.
    void endFixture()
    {
        deleteWindows(&m_menu);
        m_prompter.reset();
        m_data.reset();
        m_fixture.reset();
    }

    // As the menu opens a screen for user U01.
    common::ScreenParams screenParams()
    {
        return {.connectionString = m_fixture->connectionString(),
                .userId = QStringLiteral("U01"),
                .userName = QStringLiteral("利用者"),
                .position = QStringLiteral("+40+30"),
                .parent = &m_menu};
    }

    std::unique_ptr<ProgramFolderFixture> m_fixture;
    std::unique_ptr<db::Connection> m_data;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    QWidget m_menu;
};

} // namespace kovra::test
