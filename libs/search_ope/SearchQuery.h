#pragma once

#include "db/Engine.h"
#include "libs/search_ope/ResultRow.h"
#include "libs/search_ope/SearchConditions.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace kovra::db {
class Connection;
}

namespace kovra::search_ope {

// A statement of the search with its values in the order of its placeholders.
struct SearchStatement {
    QString sql;
    QVariantList values;
};

// Counts the matches over PREF_CD.
SearchStatement countStatement(db::Engine engine, const SearchConditions& conditions);
// The rows of one page, the pageSize matches that follow `after` in the list order (the first ones
// without it): OPE_NO, OPE_ID, WARD_CD, WARD_NAME, PREF_CD, PREF_NAME, PREF_KANA, OPE_DATE,
// HOSPITALIZATION_DATE, DISCHARGE_DATE, USER_NAME, OPE_CD, OPE_DATE_KEY.
SearchStatement pageStatement(db::Engine engine, const SearchConditions& conditions,
                              const std::optional<ListPlace>& after, int pageSize);
// The OPE_NO of every match, all pages, in the list order.
SearchStatement allMatchesStatement(db::Engine engine, const SearchConditions& conditions);

// The number of matches, counted over PREF_CD.
qint64 countMatches(db::Connection& data, const SearchConditions& conditions);

// The pageSize matches that follow `after` in the list order (operation date descending, ward,
// patient, record number descending): page p + 1 when `after` is the place of page p's last row.
// Found from that place along the list index, so a late page takes as long as the first.
QList<ResultRow> readPage(db::Connection& data, const SearchConditions& conditions,
                          const std::optional<ListPlace>& after, int pageSize, const QDate& today);

} // namespace kovra::search_ope
