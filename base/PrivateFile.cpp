#include "base/PrivateFile.h"

#include "base/Failure.h"

#include <QFile>
#include <QFileInfo>

namespace kovra::db {

void createPrivateFile(const QString& path)
{
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (QFileInfo(QFileInfo(path).absolutePath()).permissions() & QFile::WriteGroup)
        permissions |= QFile::ReadGroup | QFile::WriteGroup;
    QFile file(path);
    // Created with its permissions at once: never readable by others, not even for a moment.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions))
        throw Failure(QStringLiteral("ファイルを作成できません: %1\n%2").arg(path, file.errorString()));
    // The process's umask may have taken the group's write permission; the file is still empty.
    if (!file.setPermissions(permissions))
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
