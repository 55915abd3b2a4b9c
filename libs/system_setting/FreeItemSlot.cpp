#include "libs/system_setting/FreeItemSlot.h"

namespace kovra::system_setting {

namespace {

QList<FreeItemSlot> buildSlots()
{
    const QString sections[] = {QStringLiteral("手術情報"), QStringLiteral("感染情報")};
    const struct {
        FreeItemSlot::Sort sort;
        QString label;
    } sorts[] = {{FreeItemSlot::Sort::List, QStringLiteral("リスト選択")},
                 {FreeItemSlot::Sort::Check, QStringLiteral("チェック")},
                 {FreeItemSlot::Sort::Text, QStringLiteral("フリー入力")}};
    const QString fullWidthNumbers[] = {QStringLiteral("１"), QStringLiteral("２"), QStringLiteral("３")};

    QList<FreeItemSlot> itemSlots;
    for (int section = 0; section < 2; ++section)
        for (const auto& sort : sorts)
            for (int number = 0; number < 3; ++number)
                itemSlots.append(
                    {QString::number((section + 1) * 100 + static_cast<int>(sort.sort) * 10 + number + 1),
                     sections[section], sort.label + fullWidthNumbers[number], sort.sort});
    return itemSlots;
}

} // namespace

const QList<FreeItemSlot>& freeItemSlots()
{
    static const QList<FreeItemSlot> itemSlots = buildSlots();
    return itemSlots;
}

} // namespace kovra::system_setting
