/*
 * Writes bytes from a callback to a partial file beside the target and gives it the final name
 * only once it is complete. writePrivateCopy() creates the file with its permissions, fills it,
 * sets its time, syncs and closes it, then renames it. For a numbered copy, claim() first reserves
 * a free name with an empty placeholder, which the rename replaces. Failures go through
 * throwWriteFailure(), which gives a full disk its own message.
 */
#include "db/PrivateCopy.h"

#include "base/DiskFull.h"
#include "base/Failure.h"
#include "base/PrivateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kovra::db {

namespace fs = std::filesystem;

namespace {

fs::path toPath(const QString& path)
{
    // UTF-16 keeps Japanese names intact on Windows, where a narrow string would depend on the
    // code page.
    return fs::path(path.toStdU16String());
}

[[noreturn]] void throwWriteFailure(const QString& target, const QString& reason)
{
    throw Failure(
        QStringLiteral(
            "フォルダ %1 "
            "にファイルを作成できません（フォルダが無いか、書き込めないか、空き容量が足りません）。\n%2")
            .arg(QFileInfo(target).absolutePath(), reason));
}

[[noreturn]] void throwWriteFailure(const QString& target, const std::error_code& error)
{
    if (diskFullError(error))
        throw Failure(diskFullMessage(target));
    throwWriteFailure(target, QString::fromLocal8Bit(error.message()));
}

[[noreturn]] void throwWriteFailure(const QString& target, const QFileDevice& file)
{
    if (diskFullMet(file))
        throw Failure(diskFullMessage(target));
    throwWriteFailure(target, file.errorString());
}

// A name of its own beside `target`: two workstations copying to the same target never share a
// partial file.
QString partialPath(const QString& target)
{
    return QStringLiteral("%1.%2.partial").arg(target).arg(QRandomGenerator::global()->generate64(), 0, 36);
}

// Flushes `file` and waits until the system has it on the disk.
void syncToDisk(QFile& file, const QString& target)
{
    // Qt's own buffer must be emptied first, as the system call below sees only what has reached
    // the system.
    if (!file.flush())
        throwWriteFailure(target, file);
#ifdef Q_OS_WIN
    const int synced = _commit(file.handle());
#else
    const int synced = ::fsync(file.handle());
#endif
    if (synced != 0)
        throwWriteFailure(target, std::error_code(errno, std::generic_category()));
}

// Counts from the first name, not from the last one tried: "/d/list.v1.csv" with counter 3 gives
// "/d/list.v1_3.csv".
QString numberedPath(const QString& first, int counter)
{
    const QFileInfo info(first);
    return QStringLiteral("%1/%2_%3.%4")
        .arg(info.path(), info.completeBaseName())
        .arg(counter)
        .arg(info.suffix());
}

// Creates `path` unless something is there: creation is the one step that two workstations can't
// both take. False when the name is taken.
bool claim(const QString& path, const QString& target)
{
    QFile placeholder(path);
    if (placeholder.open(QIODevice::WriteOnly | QIODevice::NewOnly, privatePermissions(path)))
        return true;
    // Only an existing file means "taken". Any other failure, such as a folder that can't be
    // written to, must throw, or the caller's loop would try numbers without end.
    if (QFileInfo::exists(path))
        return false;
    throwWriteFailure(target, placeholder);
}

} // namespace

QString writePrivateCopy(const QString& target, const QDateTime& modified, WhenTaken whenTaken,
                         const CopySource& source)
{
    const QString partial = partialPath(target);
    createPrivateFile(partial);
    // Set up only after the creation succeeded, so a file that was already there isn't removed.
    // `out` is declared later and so closes before the guard deletes the file, which Windows
    // requires.
    auto removePartial = qScopeGuard([&] { QFile::remove(partial); });
    QFile out(partial);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throwWriteFailure(target, out);
    for (QByteArrayView piece = source(); !piece.isEmpty(); piece = source()) {
        if (out.write(piece.data(), piece.size()) != piece.size())
            throwWriteFailure(target, out);
    }
    // Comes after the last write, which would otherwise renew the modification time.
    if (!out.setFileTime(modified, QFileDevice::FileModificationTime))
        throwWriteFailure(target, out);
    syncToDisk(out, target);
    // Windows doesn't rename a file that is still open.
    out.close();

    QString copy = target;
    if (whenTaken == WhenTaken::Number) {
        // The plain name is tried first: with "a.csv" and "a_2.csv" taken, the copy becomes
        // "a_3.csv".
        for (int counter = 2; !claim(copy, target); ++counter)
            copy = numberedPath(target, counter);
    }
    // A numbered copy replaces only the placeholder it claimed.
    std::error_code error;
    fs::rename(toPath(partial), toPath(copy), error);
    if (error) {
        // Only the empty placeholder may go. With Replace, `copy` is the earlier file, which must
        // survive the failure.
        if (whenTaken == WhenTaken::Number)
            QFile::remove(copy);
        throwWriteFailure(target, error);
    }
    removePartial.dismiss();
    return copy;
}

} // namespace kovra::db
