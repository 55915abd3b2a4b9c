#pragma once

#include "libs/system_setting/OldSource.h"

namespace kovra::system_setting {

// An Access file of any generation (97, 2000–2003, 2007 and later) read through mdbtools, read-only.
// Access 97 keeps its text in code page 932; later files keep UTF-16, which the library converts.
class AccessFileSource final : public OldSource {
public:
    // Throws Failure, naming the file, when it is missing or is not an Access database.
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

private:
    QString m_filePath;
    void* m_handle = nullptr; // MdbHandle*, kept out of this header with glib's
};

} // namespace kovra::system_setting
