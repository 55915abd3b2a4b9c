/*
 * Builds the list of free item slots once, from the codes in db::FreeItemCode::all() and in their
 * order, and hands out the same list on each call.
 */
#include "libs/system_setting/FreeItemSlot.h"

namespace kovra::system_setting {

namespace {

QList<FreeItemSlot> buildSlots()
{
    // By section, sort and serial.
    const QString sections[] = {QStringLiteral("手術情報"), QStringLiteral("感染情報")};
    const QString sorts[] = {QStringLiteral("リスト選択"), QStringLiteral("チェック"),
                             QStringLiteral("フリー入力")};
    const QString fullWidthNumbers[] = {QStringLiteral("１"), QStringLiteral("２"), QStringLiteral("３")};

    QList<FreeItemSlot> itemSlots;
    // Section and sort index the arrays by enum value, so the texts must keep the enums' order.
    // Serials start at 1: serial 2 takes index 1, "２".
    for (const db::FreeItemCode& item : db::FreeItemCode::all())
        itemSlots.append({item.text(), sections[int(item.section())],
                          sorts[int(item.sort())] + fullWidthNumbers[item.serial() - 1], item.sort()});
    return itemSlots;
}

} // namespace

const QList<FreeItemSlot>& freeItemSlots()
{
    static const QList<FreeItemSlot> itemSlots = buildSlots();
    return itemSlots;
}

} // namespace kovra::system_setting
