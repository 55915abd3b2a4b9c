/*
 * Builds the paths of the program's files by joining a relative name with "/" onto one folder
 * path, which is normalised once when the object is made.
 */
#include "base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace kovra::db {

ProgramFolder::ProgramFolder(const QString& path)
    : m_path(QDir::fromNativeSeparators(QDir::cleanPath(path)))
{}

ProgramFolder ProgramFolder::ofApplication()
{
    return ProgramFolder(QCoreApplication::applicationDirPath());
}

QString ProgramFolder::expand(const QString& stored) const
{
    // replace() edits in place, hence the copy. With the folder /opt/k, ".\a.db" becomes
    // "/opt/k/a.db".
    QString expanded = stored;
    return expanded.replace(QStringLiteral(".\\"), m_path + QStringLiteral("/"));
}

QString ProgramFolder::workstationDatabase() const
{
    return file(kWorkstationFileName);
}

QString ProgramFolder::templateDatabase() const
{
    return file(QStringLiteral("files/") + kDataFileName);
}

QString ProgramFolder::file(const QString& relative) const
{
    return m_path + QStringLiteral("/") + relative;
}

} // namespace kovra::db
