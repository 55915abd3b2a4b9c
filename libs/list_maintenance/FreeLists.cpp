/*
 * Finds a free list by its kind number among the items of db::FreeItemCode that are of the list
 * sort.
 */
#include "libs/list_maintenance/FreeLists.h"

#include "db/FreeItemCode.h"

#include <vector>

namespace kovra::list_maintenance {

namespace {

std::vector<FreeList> listItems()
{
    std::vector<FreeList> lists;
    for (const db::FreeItemCode& item : db::FreeItemCode::all()) {
        if (item.sort() == db::FreeItemCode::Sort::List)
            lists.push_back({item.listKind(), item.column(), item.listGroupName()});
    }
    return lists;
}

} // namespace

const FreeList* freeList(int kind)
{
    // Built on the first call and not changed afterwards, so the pointers handed out stay valid.
    static const std::vector<FreeList> lists = listItems();
    for (const FreeList& list : lists) {
        if (db::kbnCd(list.kind) == kind)
            return &list;
    }
    return nullptr;
}

} // namespace kovra::list_maintenance
