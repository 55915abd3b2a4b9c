/*
 * Builds the insert text once, with literals for constant columns and placeholders for the rest,
 * and runs it for each row.
 */
#include "demo/RecordStatement.h"

#include "demo/Statements.h"

namespace kovra::demo {

RecordStatement::RecordStatement(db::Connection& data, const QStringList& columns,
                                 const QStringList& constants)
{
    QStringList values;
    for (const QString& constant : constants) {
        // Constants of "", "NULL", "" give parameters 0, -1, 1: placeholders are numbered without
        // counting the constant columns.
        m_parameters.push_back(constant.isEmpty() ? int(m_last.size()) : -1);
        if (constant.isEmpty())
            m_last.emplace_back();
        values << (constant.isEmpty() ? QStringLiteral("?") : constant);
    }
    m_bound.resize(m_last.size());
    m_query.emplace(data, QStringLiteral("INSERT INTO T_OPE (%1) VALUES (%2)")
                              .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
}

void RecordStatement::exec()
{
    // A row needs one add() per column, constant ones included.
    Q_ASSERT(m_column == int(m_parameters.size()));
    m_query->run();
}

} // namespace kovra::demo
