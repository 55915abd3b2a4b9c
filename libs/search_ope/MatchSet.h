#pragma once

#include "libs/search_ope/SearchConditions.h"

#include <QString>

namespace kovra::db {
class Connection;
}

namespace kovra::search_ope {

// Every match of the search conditions, all pages, held in a temporary table of the connection while
// the object lives: the outputs join their stored queries on it instead of listing the record numbers
// in their statements, however many there are.
class MatchSet {
public:
    // A temporary table of the connection: SEQ (1, 2, … in the list order) and OPE_NO.
    static const QString kTable;

    // `sub_search_all`: runs the search of `conditions` into the table.
    MatchSet(db::Connection& data, const SearchConditions& conditions);
    ~MatchSet();
    MatchSet(const MatchSet&) = delete;
    MatchSet& operator=(const MatchSet&) = delete;

    qint64 size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

private:
    db::Connection& m_data;
    qint64 m_size = 0;
};

} // namespace kovra::search_ope
