#pragma once

#include "libs/system_setting/OldSource.h"

namespace kovra::system_setting {

// A SQLite file holding the previous generation's tables under their old names, read-only: what the
// import's own tests build, since nothing here writes Access files. The declared type of a column
// stands for its Access type: INTEGER / LONG / SHORT / BYTE, DOUBLE / REAL / CURRENCY / NUMERIC,
// DATETIME / DATE / TIMESTAMP (ISO text), YESNO / BOOLEAN, anything else text; so a file made by our
// own schema script reads as an Access file of our tables would.
class OldSqliteSource final : public OldSource {
public:
    // Throws Failure, naming the file, when it is missing or can't be opened.
    explicit OldSqliteSource(const QString& filePath);
    ~OldSqliteSource() override;
    OldSqliteSource(const OldSqliteSource&) = delete;
    OldSqliteSource& operator=(const OldSqliteSource&) = delete;

    QString location() const override { return m_filePath; }
    QStringList tableNames() override;
    QStringList columnNames(const QString& table) override;
    qint64 rowCount(const QString& table) override;
    void readRows(const QString& table,
                  const std::function<void(const QVariantList& values)>& visit) override;

private:
    // The table's name as statement text: only a name of the file's own catalogue, quoted.
    QString quotedTable(const QString& table);

    QString m_filePath;
    QString m_connectionName;
};

} // namespace kovra::system_setting
