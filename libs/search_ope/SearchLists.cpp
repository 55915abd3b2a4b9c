/*
 * Gathers the page size and the pickers' entries from the database, and stops at an unusable page
 * size before the entries are read.
 */
#include "libs/search_ope/SearchLists.h"

#include "db/DbError.h"
#include "db/Settings.h"

namespace kovra::search_ope {

SearchLists readSearchLists(db::Connection& data)
{
    SearchLists lists;
    const QString pageSize = db::hospitalSetting(data, db::system_key::kSearchLen);
    bool ok = false;
    lists.pageSize = pageSize.toInt(&ok);
    if (!ok || lists.pageSize < 1)
        throw db::DbError(QStringLiteral("設定 SEARCH_LEN（手術検索表示件数）が1以上の整数ではありません: ") +
                          pageSize);
    // Assigning through the base part leaves the pageSize set above as it is.
    static_cast<common::ConditionChoices&>(lists) = common::readConditionChoices(data);
    return lists;
}

} // namespace kovra::search_ope
