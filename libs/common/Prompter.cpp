/*
 * Routes messages and file choices to the installed prompter, or to real dialogs when none is
 * installed. Callers reach it through `Prompter::current`, which looks up the shared pointer on
 * each call, so a change takes effect from the next call on.
 */
#include "libs/common/Prompter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

namespace kovra::common {

namespace {
DialogPrompter& dialogs()
{
    // Built on first use and kept until the program ends.
    static DialogPrompter instance;
    return instance;
}
Prompter* installed = nullptr;

QWidget* owner()
{
    // Null when no window of the program is active; the dialog then opens without a parent.
    return QApplication::activeWindow();
}
} // namespace

Prompter& Prompter::current()
{
    return installed ? *installed : dialogs();
}

void Prompter::install(Prompter* prompter)
{
    // Only the pointer is kept: the caller must keep the object alive while it is installed, and
    // passing null brings the real dialogs back.
    installed = prompter;
}

bool DialogPrompter::ask(const QString& title, const QString& text, Answers answers)
{
    const bool yesNo = answers == Answers::YesNo;
    const auto buttons = yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok | QMessageBox::Cancel;
    const auto positive = yesNo ? QMessageBox::Yes : QMessageBox::Ok;
    // The positive button is also the default, so Enter confirms; any other result, including
    // closing the box, counts as false.
    return QMessageBox::question(owner(), title, text, buttons, positive) == positive;
}

void DialogPrompter::error(const QString& title, const QString& text)
{
    QMessageBox::critical(owner(), title, text);
}

void DialogPrompter::warning(const QString& title, const QString& text)
{
    QMessageBox::warning(owner(), title, text);
}

void DialogPrompter::information(const QString& title, const QString& text)
{
    QMessageBox::information(owner(), title, text);
}

QString DialogPrompter::openFile(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(owner(), caption, folder, filter);
}

QString DialogPrompter::saveFile(const QString& caption, const QString& path, const QString& filter)
{
    return QFileDialog::getSaveFileName(owner(), caption, path, filter);
}

QString DialogPrompter::chooseFolder(const QString& caption, const QString& folder)
{
    return QFileDialog::getExistingDirectory(owner(), caption, folder);
}

std::optional<QString> DialogPrompter::askSecret(const QString& title, const QString& label)
{
    bool ok = false;
    // `ok` tells a cancelled entry from a confirmed empty one, which is returned as an empty text.
    const QString text = QInputDialog::getText(owner(), title, label, QLineEdit::Password, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

bool DialogPrompter::openDocument(const QString& path)
{
    return QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace kovra::common
