#include "base/PrivateFile.h"

#include "base/Failure.h"

#include <QFile>
#include <QFileInfo>

namespace kovra::db {

QFileDevice::Permissions privatePermissions(const QString& path)
{
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (QFileInfo(QFileInfo(path).absolutePath()).permissions() & QFileDevice::WriteGroup)
        permissions |= QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    return permissions;
}

bool makePrivate(QFileDevice& file, const QString& path)
{
    // Set on the open file: a writer's temporary file gets them before it holds anything.
    return file.setPermissions(privatePermissions(path));
}

void createPrivateFile(const QString& path)
{
    QFile file(path);
    // Created with its permissions at once: never readable by others, not even for a moment.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, privatePermissions(path)))
        throw Failure(QStringLiteral("ファイルを作成できません: %1\n%2").arg(path, file.errorString()));
    // The process's umask may have taken the group's write permission; the file is still empty.
    if (!makePrivate(file, path))
        throw Failure(QStringLiteral("ファイルの権限を変更できません: %1").arg(path));
}

void withholdFromOthers(const QString& path)
{
    const QFile::Permissions others = QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions permissions = QFile::permissions(path);
    if ((permissions & others) && !QFile::setPermissions(path, permissions & ~others))
        throw Failure(QStringLiteral("ファイルの権限を変更できません: %1").arg(path));
}

} // namespace kovra::db
