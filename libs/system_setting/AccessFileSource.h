#pragma once

#include "libs/system_setting/OldSource.h"

#include <chrono>

namespace kovra::system_setting {

// An Access file of any generation (97, 2000–2003, 2007 and later) read through mdbtools, read-only.
// Access 97 keeps its text in code page 932; later files keep UTF-16, which the library converts.
// The library loops forever or crashes on some damaged files, which no check beforehand can tell:
// a child process reads the whole file first, and only a file it read to the end within the time
// limit is read here.
class AccessFileSource final : public OldSource {
public:
    // Throws Failure, naming the file, when it is missing, is not an Access database, is not whole
    // pages long or can't be read to the end in time.
    explicit AccessFileSource(const QString& filePath);
    ~AccessFileSource() override;
    AccessFileSource(const AccessFileSource&) = delete;
    AccessFileSource& operator=(const AccessFileSource&) = delete;

    QString location() const override { return m_filePath; }
    QStringList tableNames() override;
    QStringList columnNames(const QString& table) override;
    qint64 rowCount(const QString& table) override;
    void readRows(const QString& table,
                  const std::function<void(const QVariantList& values)>& visit) override;

    // How long the child process may take for a file of `bytes`: a minute and a minute more for
    // every 100 MB, unless set (tests shorten it).
    static std::chrono::milliseconds readingLimit(qint64 bytes);
    static void setReadingLimit(std::chrono::milliseconds limit);

private:
    enum class Checked { Yes };
    AccessFileSource(const QString& filePath, Checked);
    // The file, after the checks above.
    static QString checked(const QString& filePath);

    QString m_filePath;
    void* m_handle = nullptr; // MdbHandle*, kept out of this header with glib's
};

} // namespace kovra::system_setting
