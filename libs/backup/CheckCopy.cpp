#include "libs/backup/CheckCopy.h"

#include "base/Failure.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

namespace kovra::backup {

namespace {

const QString kPrefix = QStringLiteral("chk_ver_");
const QString kCopySuffix = QStringLiteral(".tmp");
const QString kLockSuffix = QStringLiteral(".lock");
constexpr int kNameAttempts = 16;

// The lock of the checking copy `copy` (a path ending in ".tmp").
std::unique_ptr<QLockFile> lockOf(const QString& copy)
{
    auto lock = std::make_unique<QLockFile>(copy.chopped(kCopySuffix.size()) + kLockSuffix);
    // A restore may check its copy for as long as it takes: only an ended process makes a lock stale.
    lock->setStaleLockTime(std::chrono::milliseconds::zero());
    return lock;
}

// The checking copy that a file in the folder belongs to: the copy itself, its journal, a partial
// file of its copying ("<copy>.<random>.partial") or its lock.
QString copyOf(const QString& name)
{
    if (name.endsWith(kLockSuffix))
        return name.chopped(kLockSuffix.size()) + kCopySuffix;
    return name.left(name.indexOf(kCopySuffix) + kCopySuffix.size());
}

} // namespace

CheckCopy::CheckCopy(const QString& folder)
{
    removeStale(folder);
    const QDir in(folder);
    for (int attempt = 0; attempt < kNameAttempts && m_path.isEmpty(); ++attempt) {
        const QString path = in.filePath(
            kPrefix + QString::number(QRandomGenerator::global()->generate64(), 36) + kCopySuffix);
        // Locked before it exists, so that no other restore takes it for a stale one.
        std::unique_ptr<QLockFile> lock = lockOf(path);
        if (lock->tryLock(std::chrono::milliseconds::zero()) && !QFileInfo::exists(path)) {
            m_path = path;
            m_lock = std::move(lock);
        }
    }
    if (m_path.isEmpty())
        throw Failure(QStringLiteral("フォルダ %1 に確認用のファイルを作成できません。").arg(folder));
}

CheckCopy::~CheckCopy()
{
    QFile::remove(m_path);
    QFile::remove(m_path + QStringLiteral("-journal"));
}

void CheckCopy::removeStale(const QString& folder)
{
    QDir in(folder);
    QHash<QString, QStringList> leftBy;
    for (const QString& name :
         in.entryList({kPrefix + u'*' + kCopySuffix + u'*', kPrefix + u'*' + kLockSuffix},
                      QDir::Files | QDir::Hidden | QDir::System))
        leftBy[copyOf(name)] << name;
    for (auto left = leftBy.cbegin(); left != leftBy.cend(); ++left) {
        const std::unique_ptr<QLockFile> lock = lockOf(in.filePath(left.key()));
        // A stale lock is replaced by ours, and goes with it; a live one refuses.
        if (!lock->tryLock(std::chrono::milliseconds::zero()))
            continue;
        for (const QString& name : left.value()) {
            if (!name.endsWith(kLockSuffix))
                in.remove(name);
        }
    }
}

} // namespace kovra::backup
