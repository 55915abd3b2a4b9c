#pragma once

#include "libs/common/Clock.h"
#include "libs/common/ScreenParams.h"
#include "support/ProgramFolderFixture.h"
#include "support/ScriptedPrompter.h"

#include <QDateTime>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

namespace kovra::test {

// What each function of a work-screen test starts from: a fresh program folder, the scripted
// prompter, the menu window that the screen goes back to, the clock fixed at `now`, and a folder of
// the test's own for the files it chooses and the screen writes. Made in init(); the screens go
// before it in cleanup(), since they hold connections to the folder's databases.
class WorkScreenFixture {
public:
    explicit WorkScreenFixture(const QDateTime& now);
    ~WorkScreenFixture();
    WorkScreenFixture(const WorkScreenFixture&) = delete;
    WorkScreenFixture& operator=(const WorkScreenFixture&) = delete;

    ProgramFolderFixture& program() { return m_program; }
    ScriptedPrompter& prompter() { return m_prompter; }
    // Gone when a screen ended the program and took the menu with it.
    QWidget* menu() const { return m_menu; }
    common::FixedClock& clock() { return m_clock; }
    // A path in the test's own folder.
    QString outPath(const QString& name) const { return m_out.filePath(name); }

    // As the menu opens a work screen for `userId`.
    common::ScreenParams screenParams(const QString& userId = QStringLiteral("system")) const;

private:
    ProgramFolderFixture m_program;
    ScriptedPrompter m_prompter;
    QPointer<QWidget> m_menu;
    common::FixedClock m_clock;
    common::ScopedClock m_useClock{m_clock};
    QTemporaryDir m_out;
};

} // namespace kovra::test
