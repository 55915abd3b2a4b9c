/*
 * Writes through QSaveFile, so the target is replaced only at commit; a throw before that destroys
 * the object, which discards the temporary file.
 */
#include "textio/AtomicSave.h"

#include "base/DiskFull.h"
#include "base/Failure.h"
#include "base/PrivateFile.h"

#include <QDir>
#include <QSaveFile>

namespace kovra::textio {

void saveAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    const auto fail = [&] {
        throw Failure(QStringLiteral("ファイル %1 を書き込めません。\n%2")
                          .arg(QDir::toNativeSeparators(path), writeFailureReason(file)));
    };
    if (!file.open(QIODevice::WriteOnly) || !db::makePrivate(file, path))
        fail();
    // A short count is treated like an error.
    if (file.write(bytes) != bytes.size())
        fail();
    if (!file.commit())
        fail();
}

} // namespace kovra::textio
