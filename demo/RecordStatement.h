#pragma once

#include "db/PreparedStatement.h"

#include <QStringList>
#include <QVariant>
#include <cstddef>
#include <optional>
#include <vector>

namespace kovra::db {
class Connection;
}

namespace kovra::demo {

// The insert of T_OPE rows. Binding, not storing, dominates the cost of writing a million rows (the
// driver names every placeholder anew and converts every bound text), so columns that hold the same
// value on every row of the statement are constants of its text, and a row binds only the values
// that differ from the previous row; bound values stay between executions.
class RecordStatement {
public:
    // `constants`: the SQL literal of each constant column of `columns`, an empty text for the others.
    RecordStatement(db::Connection& data, const QStringList& columns, const QStringList& constants);

    void start() { m_column = 0; }
    // The value of the next column in column order; a constant column ignores it. Inline: it runs for
    // every column of every row.
    void add(const QVariant& value)
    {
        const int parameter = m_parameters[size_t(m_column++)];
        if (parameter < 0)
            return;
        QVariant& last = m_last[size_t(parameter)];
        if (m_bound[size_t(parameter)] && last.isNull() == value.isNull() &&
            last.metaType() == value.metaType() && last == value)
            return;
        m_query->bind(parameter, value);
        last = value;
        m_bound[size_t(parameter)] = true;
    }
    void exec();

private:
    std::optional<db::PreparedStatement> m_query;
    std::vector<int> m_parameters; // per column; -1 for a constant
    std::vector<QVariant> m_last;  // per parameter
    std::vector<bool> m_bound;
    int m_column = 0;
};

} // namespace kovra::demo
