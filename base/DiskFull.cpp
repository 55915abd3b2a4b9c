#include "base/DiskFull.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QStorageInfo>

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
    const QStorageInfo volume(QFileInfo(file.fileName()).absolutePath());
    return volume.isValid() && volume.bytesAvailable() < kNearlyFullBytes;
}

QString writeFailureReason(const QFileDevice& file)
{
    return diskFullMet(file) ? diskFullMessage(file.fileName()) : file.errorString();
}

} // namespace kovra
