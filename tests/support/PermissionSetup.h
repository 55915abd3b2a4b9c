#pragma once

#include <QFile>
#include <QString>
#include <sys/types.h>

namespace kovra::test {

// What a test of the permissions of a written file sets up: the process's umask, put back when the
// setup goes, and a folder that only its owner may write to, or its group too (a folder the hospital
// shares with a group).
class PermissionSetup {
public:
    explicit PermissionSetup(int umask);
    PermissionSetup(const PermissionSetup&) = delete;
    PermissionSetup& operator=(const PermissionSetup&) = delete;
    ~PermissionSetup();

    // Gives `folder` every permission for its owner, and for its group when `sharedWithGroup`; none
    // for others. False when they can't be set.
    [[nodiscard]] static bool prepareFolder(const QString& folder, bool sharedWithGroup);
    // The permissions of the file at `path` but the "user" ones, which on Unix are the owner's.
    static QFile::Permissions of(const QString& path);

private:
    mode_t m_previous;
};

} // namespace kovra::test
