#pragma once

#include "libs/common/Prompter.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace kovra::test {

// Stands in for every message box and file dialog while it lives: answers come from the queues,
// and everything shown is recorded. A question with no queued answer is answered No/Cancel and
// noted in `unanswered`.
class ScriptedPrompter final : public common::Prompter {
public:
    struct Shown {
        QString kind; // "ask", "error", "warning", "information", "secret", "file", "document"
        QString title;
        QString text;
    };

    ScriptedPrompter() { install(this); }
    ~ScriptedPrompter() override { install(nullptr); }
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

    QList<bool> answers;
    QList<std::optional<QString>> secrets;
    QStringList files;
    QList<Shown> shown;
    // What each file dialog offered: its starting folder or file, and its filter.
    struct FileOffer {
        QString path;
        QString filter;
    };
    QList<FileOffer> offered;
    int unanswered = 0;
    // Whether the workstation has a program that opens the documents asked for.
    bool documentsOpen = true;
    // Runs while each box is "on screen", for tests that look at the program's state at that moment.
    std::function<void(const Shown&)> whileShown;

    // "title|text" of everything shown, in order, for compact comparisons.
    QStringList log() const;
    bool showed(const QString& title, const QString& text) const;

    bool ask(const QString& title, const QString& text, common::Answers answers) override;
    void error(const QString& title, const QString& text) override;
    void warning(const QString& title, const QString& text) override;
    void information(const QString& title, const QString& text) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& path, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;
    std::optional<QString> askSecret(const QString& title, const QString& label) override;
    bool openDocument(const QString& path) override;

private:
    void record(const Shown& entry);
    QString nextFile(const QString& caption, const FileOffer& offer);
};

} // namespace kovra::test
