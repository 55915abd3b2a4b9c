#include "spreadsheet/ScratchFolder.h"

#include "spreadsheet/Error.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSet>

namespace kovra::spreadsheet {

namespace {
const QString kLockSuffix = QStringLiteral(".lock");
constexpr int kNameAttempts = 16;

std::unique_ptr<QLockFile> lockOf(const QString& folder)
{
    auto lock = std::make_unique<QLockFile>(folder + kLockSuffix);
    // A run may keep its folder for as long as it writes: only an ended process makes a lock stale.
    lock->setStaleLockTime(std::chrono::milliseconds::zero());
    return lock;
}
} // namespace

const QString ScratchFolder::kPrefix = QStringLiteral(".kovra-scratch-");

ScratchFolder::ScratchFolder(const QString& parent)
{
    removeStale(parent);
    const QDir in(parent);
    for (int attempt = 0; attempt < kNameAttempts && m_path.isEmpty(); ++attempt) {
        const QString path =
            in.filePath(kPrefix + QString::number(QRandomGenerator::global()->generate(), 16));
        // Locked before it exists, so that no other run takes it for a stale one.
        std::unique_ptr<QLockFile> lock = lockOf(path);
        if (!lock->tryLock(std::chrono::milliseconds::zero()))
            continue;
        if (in.mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            m_path = path;
            m_lock = std::move(lock);
        }
    }
    if (m_path.isEmpty())
        throw Error(QStringLiteral("一時フォルダを作れません (%1)").arg(QDir::toNativeSeparators(parent)));
}

ScratchFolder::~ScratchFolder()
{
    QDir(m_path).removeRecursively();
}

QString ScratchFolder::filePath(const QString& name) const
{
    return QDir(m_path).filePath(name);
}

void ScratchFolder::removeStale(const QString& parent)
{
    const QDir in(parent);
    QSet<QString> folders;
    for (const QString& name : in.entryList({kPrefix + u'*'}, QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                  QDir::NoDotAndDotDot)) {
        if (name.endsWith(QStringLiteral(".rmlock")))
            continue; // QLockFile's own, while it removes a stale lock
        folders.insert(in.filePath(name.endsWith(kLockSuffix) ? name.chopped(kLockSuffix.size()) : name));
    }
    for (const QString& folder : folders) {
        const std::unique_ptr<QLockFile> lock = lockOf(folder);
        // A stale lock is replaced by ours; a live one refuses.
        if (lock->tryLock(std::chrono::milliseconds::zero()))
            QDir(folder).removeRecursively();
    }
}

} // namespace kovra::spreadsheet
