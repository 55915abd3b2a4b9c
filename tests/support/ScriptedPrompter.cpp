/*
 * Answers prompts from queues without showing anything. Each call is first recorded, which also
 * runs the whileShown hook, and then takes the front entry of its queue. An empty queue raises the
 * unanswered count and yields the declining result.
 */
#include "support/ScriptedPrompter.h"

namespace kovra::test {

QStringList ScriptedPrompter::log() const
{
    QStringList lines;
    for (const Shown& entry : shown)
        lines << entry.title + QStringLiteral("|") + entry.text;
    return lines;
}

bool ScriptedPrompter::showed(const QString& title, const QString& text) const
{
    // Matches one whole entry; a part of the text is not enough.
    return log().contains(title + QStringLiteral("|") + text);
}

void ScriptedPrompter::record(const Shown& entry)
{
    // Stored before the hook runs, so the hook finds this box last in the list.
    shown << entry;
    if (whileShown)
        whileShown(entry);
}

bool ScriptedPrompter::ask(const QString& title, const QString& text, common::Answers)
{
    // Recording comes before the queue is looked at, so a hook can still queue the answer to this
    // very question.
    record(Shown{QStringLiteral("ask"), title, text});
    if (answers.isEmpty()) {
        ++unanswered;
        return false;
    }
    return answers.takeFirst();
}

void ScriptedPrompter::error(const QString& title, const QString& text)
{
    record(Shown{QStringLiteral("error"), title, text});
}

void ScriptedPrompter::warning(const QString& title, const QString& text)
{
    record(Shown{QStringLiteral("warning"), title, text});
}

void ScriptedPrompter::information(const QString& title, const QString& text)
{
    record(Shown{QStringLiteral("information"), title, text});
}

QString ScriptedPrompter::nextFile(const QString& caption, const FileOffer& offer)
{
    // Added before the hook runs, so offered already holds this dialog's path and filter then.
    offered << offer;
    record(Shown{QStringLiteral("file"), caption, QString()});
    if (files.isEmpty()) {
        ++unanswered;
        return {};
    }
    return files.takeFirst();
}

QString ScriptedPrompter::openFile(const QString& caption, const QString& folder, const QString& filter)
{
    return nextFile(caption, {folder, filter});
}

QString ScriptedPrompter::saveFile(const QString& caption, const QString& path, const QString& filter)
{
    return nextFile(caption, {path, filter});
}

QString ScriptedPrompter::chooseFolder(const QString& caption, const QString& folder)
{
    return nextFile(caption, {folder, QString()});
}

std::optional<QString> ScriptedPrompter::askSecret(const QString& title, const QString& label)
{
    record(Shown{QStringLiteral("secret"), title, label});
    if (secrets.isEmpty()) {
        ++unanswered;
        return std::nullopt;
    }
    // A queued nullopt is a planned cancel and leaves the unanswered count as it is.
    return secrets.takeFirst();
}

bool ScriptedPrompter::openDocument(const QString& path)
{
    record(Shown{QStringLiteral("document"), path, QString()});
    return documentsOpen;
}

} // namespace kovra::test
