#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace kovra::backup {

// The name of a restore's checking copy beside the backups, chk_ver_<random>.tmp, held by a lock file
// chk_ver_<random>.lock that says a live restore still uses it; a restore on another workstation
// sharing the folder holds its own. A restore that was killed leaves the copy, the partial file and
// journal it may have left, and its lock: the next restore into the folder removes those whose lock
// nobody holds. A lock taken on another computer is never taken for stale.
class CheckCopy {
public:
    // Removes the stale ones in `folder`, then locks a free name there. Throws Failure when it can't.
    explicit CheckCopy(const QString& folder);
    CheckCopy(const CheckCopy&) = delete;
    CheckCopy& operator=(const CheckCopy&) = delete;
    // Removes the copy and its journal, then the lock.
    ~CheckCopy();

    const QString& path() const { return m_path; }

    // Removes every checking copy in `folder` with the files it left whose lock no live restore holds.
    static void removeStale(const QString& folder);

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace kovra::backup
