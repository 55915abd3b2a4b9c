#include "base/DiskFull.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>

namespace kovra {

namespace {
// Less than this left after a failed write counts as a full disk.
constexpr qint64 kNearlyFullBytes = 1 << 20;
} // namespace

QString diskFullMessage(const QString& where)
{
    return QStringLiteral("ディスクの空き容量が足りないため、書き込めませんでした（%1）。\n"
                          "何も変更されていません。空き容量を増やしてから、もう一度実行してください。")
        .arg(QDir::toNativeSeparators(where));
}

bool diskFullMet(const QFileDevice& file)
{
    if (file.error() == QFileDevice::ResourceError)
        return true;
#ifdef EDQUOT
    if (file.errorString() == QString::fromLocal8Bit(std::generic_category().message(EDQUOT)))
        return true;
#endif
    // The system took part of the bytes and gave no reason for the rest.
    if (file.isWritable() &&
        (file.error() == QFileDevice::NoError || file.errorString() == QFile().errorString()))
        return true;
    const QStorageInfo volume(QFileInfo(file.fileName()).absolutePath());
    return volume.isValid() && volume.bytesAvailable() < kNearlyFullBytes;
}

bool diskFullError(const std::error_code& error)
{
#ifdef EDQUOT
    if (error == std::error_condition(EDQUOT, std::generic_category()))
        return true;
#endif
    return error == std::errc::no_space_on_device;
}

QString writeFailureReason(const QFileDevice& file)
{
    return diskFullMet(file) ? diskFullMessage(file.fileName()) : file.errorString();
}

} // namespace kovra
