#pragma once

#include "db/PreparedStatement.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace kovra::db {
class Connection;
}

namespace kovra::demo {

// Adds rows whose key is not stored yet; what an earlier run or the hospital stored stays as it is.
// The key is the first `keyColumns` columns; the stored keys are read once.
class MissingRows {
public:
    MissingRows(db::Connection& data, const QString& table, const QStringList& columns, int keyColumns);

    bool exists(const QVariantList& row) const;
    void insert(const QVariantList& row);
    // Inserts the row unless its key is stored; says whether it did.
    bool add(const QVariantList& row);

private:
    QString keyText(const QVariantList& row) const;

    int m_keyColumns;
    QSet<QString> m_stored;
    std::optional<db::PreparedStatement> m_insert;
};

} // namespace kovra::demo
