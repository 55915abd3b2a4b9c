#include "libs/list_maintenance/FreeLists.h"

#include <array>

namespace kovra::list_maintenance {

const FreeList* freeList(int kind)
{
    using db::CodeKind;
    static const std::array<FreeList, 6> lists{{
        {CodeKind::OperationFreeList1, QStringLiteral("UNIQUE_111"),
         QStringLiteral("【手術情報】任意リスト１内容")},
        {CodeKind::OperationFreeList2, QStringLiteral("UNIQUE_112"),
         QStringLiteral("【手術情報】任意リスト２内容")},
        {CodeKind::OperationFreeList3, QStringLiteral("UNIQUE_113"),
         QStringLiteral("【手術情報】任意リスト３内容")},
        {CodeKind::InfectionFreeList1, QStringLiteral("UNIQUE_211"),
         QStringLiteral("【感染情報】任意リスト１内容")},
        {CodeKind::InfectionFreeList2, QStringLiteral("UNIQUE_212"),
         QStringLiteral("【感染情報】任意リスト２内容")},
        {CodeKind::InfectionFreeList3, QStringLiteral("UNIQUE_213"),
         QStringLiteral("【感染情報】任意リスト３内容")},
    }};
    for (const FreeList& list : lists) {
        if (db::kbnCd(list.kind) == kind)
            return &list;
    }
    return nullptr;
}

} // namespace kovra::list_maintenance
