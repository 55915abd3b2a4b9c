/*
 * Keeps the key texts of a table in memory, so that testing a row needs no query. The constructor
 * reads the stored keys and sets up one INSERT for all rows; each insert adds its key to the set,
 * so a key repeated within the run is found too.
 */
#include "demo/MissingRows.h"

#include "db/Connection.h"
#include "db/Sql.h"
#include "demo/Statements.h"

namespace kovra::demo {

MissingRows::MissingRows(db::Connection& data, const QString& table, const QStringList& columns,
                         int keyColumns)
    : m_keyColumns(keyColumns)
{
    QSqlQuery stored = data.exec(QStringLiteral("SELECT %1 FROM %2")
                                     .arg(columns.mid(0, keyColumns).join(QStringLiteral(", ")), table));
    while (stored.next()) {
        QVariantList key;
        for (int i = 0; i < keyColumns; ++i)
            key << stored.value(i);
        m_stored.insert(keyText(key));
    }
    m_insert.emplace(
        data, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, columns.join(QStringLiteral(", ")), db::sql::placeholders(columns.size())));
}

bool MissingRows::exists(const QVariantList& row) const
{
    return m_stored.contains(keyText(row));
}

// Does not test the key itself; add does that first.
void MissingRows::insert(const QVariantList& row)
{
    m_insert->run(row);
    m_stored.insert(keyText(row));
}

bool MissingRows::add(const QVariantList& row)
{
    if (exists(row))
        return false;
    insert(row);
    return true;
}

QString MissingRows::keyText(const QVariantList& row) const
{
    QStringList parts;
    for (int i = 0; i < m_keyColumns; ++i)
        parts << row[i].toString();
    // The separator keeps the keys (1, 11) and (11, 1) apart, which would both read 111 without
    // it.
    return parts.join(QChar(0x1f));
}

} // namespace kovra::demo
