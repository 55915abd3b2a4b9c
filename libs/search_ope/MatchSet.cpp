#include "libs/search_ope/MatchSet.h"

#include "db/Connection.h"
#include "db/Dialect.h"
#include "libs/search_ope/SearchQuery.h"

namespace kovra::search_ope {

const QString MatchSet::kTable = QStringLiteral("LIST_MATCH");

MatchSet::MatchSet(db::Connection& data, const SearchConditions& conditions)
    : m_data(data)
{
    // A table left by an output that failed half-way on this connection is replaced.
    m_data.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kTable);
    m_data.exec(QStringLiteral("CREATE TEMP TABLE %1 (SEQ %2, OPE_NO INTEGER NOT NULL UNIQUE)")
                    .arg(kTable, db::dialect::generatedKey(m_data.engine())));
    // Rows are numbered in the order the ordered SELECT hands them over.
    const SearchStatement matches = allMatchesStatement(m_data.engine(), conditions);
    m_data.exec(QStringLiteral("INSERT INTO ") + kTable + QStringLiteral(" (OPE_NO) ") + matches.sql,
                matches.values);
    m_size = m_data.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + kTable).toLongLong();
}

MatchSet::~MatchSet()
{
    try {
        m_data.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kTable);
    } catch (...) {
        // Left behind, it goes with the connection; the next output replaces it.
    }
}

} // namespace kovra::search_ope
