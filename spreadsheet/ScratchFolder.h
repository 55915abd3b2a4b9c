#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace kovra::spreadsheet {

// A workbook's own folder for the files written on its way (released sheets, the archive before it
// is put in place): they hold what the workbook holds, so the folder is its owner's alone (0700,
// files 0600). It is named kPrefix and a random part, and a lock file of the same name with ".lock"
// beside it says that a live workbook still uses it. A run killed half-way leaves both behind: the
// next scratch folder made in the same folder removes every one of ours whose lock nobody holds.
class ScratchFolder {
public:
    static const QString kPrefix; // ".kovra-scratch-"

    // Made in `parent`, after the stale ones there are removed. Throws Error when it can't be made.
    explicit ScratchFolder(const QString& parent);
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // Removes the folder with its files, then its lock.
    ~ScratchFolder();

    QString filePath(const QString& name) const;

    // Removes the scratch folders in `parent` (and their locks) that no live run holds: those whose
    // lock file names a process of this computer that has ended, or that have none. A lock taken on
    // another computer is never taken for stale.
    static void removeStale(const QString& parent);

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace kovra::spreadsheet
