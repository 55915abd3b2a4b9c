/*
 * Holds the process's umask at a chosen value while an object lives, and sets or reads file
 * permissions through QFile.
 */
#include "support/PermissionSetup.h"

#include <sys/stat.h>

namespace kovra::test {

// umask() returns the mask it replaces, which is kept for the destructor; nested setups must
// therefore end in reverse order.
PermissionSetup::PermissionSetup(int umask)
    : m_previous(::umask(mode_t(umask)))
{}

PermissionSetup::~PermissionSetup()
{
    ::umask(m_previous);
}

bool PermissionSetup::prepareFolder(const QString& folder, bool sharedWithGroup)
{
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions group = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup;
    return QFile::setPermissions(folder, sharedWithGroup ? owner | group : owner);
}

QFile::Permissions PermissionSetup::of(const QString& path)
{
    return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

} // namespace kovra::test
