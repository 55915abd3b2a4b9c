#pragma once

#include "libs/common/ScreenFrame.h"

#include <QString>
#include <optional>

namespace kovra::common {

// Every message box and file dialog of the program goes through the prompter in use, so that tests
// can script the answers and read back what was shown.
class Prompter {
public:
    virtual ~Prompter() = default;

    // A question; true for Yes or OK.
    virtual bool ask(const QString& title, const QString& text, Answers answers) = 0;
    virtual void error(const QString& title, const QString& text) = 0;
    virtual void warning(const QString& title, const QString& text) = 0;
    virtual void information(const QString& title, const QString& text) = 0;

    // File choices; an empty text when the user cancels.
    virtual QString openFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString saveFile(const QString& caption, const QString& path, const QString& filter) = 0;
    virtual QString chooseFolder(const QString& caption, const QString& folder) = 0;

    // A masked text entry; nothing when the user cancels.
    virtual std::optional<QString> askSecret(const QString& title, const QString& label) = 0;

    // Opens a document with the workstation's program for its type, without waiting for it; false
    // when the file is missing or no program takes it.
    virtual bool openDocument(const QString& path) = 0;

    // The prompter in use: message boxes unless a test installed another.
    static Prompter& current();
    static void install(Prompter* prompter);
};

inline Prompter& prompter()
{
    return Prompter::current();
}

// Real dialogs, parented to the active window.
class DialogPrompter final : public Prompter {
public:
    bool ask(const QString& title, const QString& text, Answers answers) override;
    void error(const QString& title, const QString& text) override;
    void warning(const QString& title, const QString& text) override;
    void information(const QString& title, const QString& text) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& path, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;
    std::optional<QString> askSecret(const QString& title, const QString& label) override;
    bool openDocument(const QString& path) override;
};

} // namespace kovra::common
