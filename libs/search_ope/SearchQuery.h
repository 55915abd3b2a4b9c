#pragma once

#include "libs/search_ope/ResultRow.h"
#include "libs/search_ope/SearchConditions.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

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
SearchStatement countStatement(const SearchConditions& conditions);
// The rows of one page: OPE_NO, OPE_ID, WARD_CD, WARD_NAME, PREF_CD, PREF_NAME, PREF_KANA, OPE_DATE,
// HOSPITALIZATION_DATE, DISCHARGE_DATE, USER_NAME, OPE_CD.
SearchStatement pageStatement(const SearchConditions& conditions, int page, int pageSize);
// The OPE_NO of every match, all pages, in the list order.
SearchStatement allMatchesStatement(const SearchConditions& conditions);

// The number of matches, counted over PREF_CD.
qint64 countMatches(db::Connection& data, const SearchConditions& conditions);

// Places page·pageSize + 1 to page·pageSize + pageSize of the matches in the list order: operation
// date descending, ward, patient, record number descending.
QList<ResultRow> readPage(db::Connection& data, const SearchConditions& conditions, int page, int pageSize,
                          const QDate& today);

} // namespace kovra::search_ope
