#include "demo/FreeSlots.h"

#include "db/CodeKinds.h"
#include "db/Connection.h"
#include "demo/Codes.h"
#include "demo/DemoHospital.h"
#include "demo/MissingRows.h"
#include "demo/Statements.h"

#include <QSqlQuery>

namespace kovra::demo {

namespace {

const int kFreeItemDefinitions = db::kbnCd(db::CodeKind::FreeItemDefinitions);

QString fullWidthDigit(int digit)
{
    return QString(QChar(0xFF10 + digit));
}

} // namespace

std::vector<FreeSlot> setUpFreeItems(db::Connection& data)
{
    MissingRows choices(data, QStringLiteral("M_CODE"),
                        {QStringLiteral("KBN_CD"), QStringLiteral("CODE"), QStringLiteral("KBN_NAME"),
                         QStringLiteral("CODE_NAME"), QStringLiteral("CODE_DEF"),
                         QStringLiteral("BUNRUI_CODE"), QStringLiteral("BUNRUI_NAME"),
                         QStringLiteral("ORDER_NO"), QStringLiteral("POINT"), QStringLiteral("REPORT_CD"),
                         QStringLiteral("STOP_FLG")},
                        2);
    for (const FreeItem& item : kFreeItems) {
        const QString code = text(item.code);
        data.exec(
            QStringLiteral("UPDATE M_CODE SET CODE_NAME = ?, POINT = 0, STOP_FLG = ? WHERE KBN_CD = ? AND "
                           "CODE = ? AND STOP_FLG = ?"),
            {text(item.label), false, kFreeItemDefinitions, code, true});
        // A list item's choices are the code list of the kind with the item's code.
        const int kind = code.toInt();
        if (kind / 10 % 10 != 1 ||
            data.scalar(QStringLiteral("SELECT count(*) FROM M_CODE WHERE KBN_CD = ?"), {kind}).toInt() > 0)
            continue;
        const QString label =
            data.scalar(QStringLiteral("SELECT CODE_NAME FROM M_CODE WHERE KBN_CD = ? AND CODE = ?"),
                        {kFreeItemDefinitions, code})
                .toString();
        const QString group =
            QStringLiteral("【%1】任意リスト%2内容")
                .arg(kind / 100 == 1 ? QStringLiteral("手術情報") : QStringLiteral("感染情報"),
                     fullWidthDigit(kind % 10));
        int order = 0;
        for (const QString& name : text(item.values).split(QLatin1Char('|'))) {
            ++order;
            choices.insert({kind, QString::number(order), label, name, kNull, QStringLiteral("100"), group,
                            order, 0, kNull, false});
        }
    }

    std::vector<FreeSlot> freeSlots;
    for (int section : {1, 2})
        for (int sort : {1, 2, 3})
            for (int number : {1, 2, 3}) {
                FreeSlot slot;
                slot.code = section * 100 + sort * 10 + number;
                const QString code = QString::number(slot.code);
                QSqlQuery definition = data.exec(
                    QStringLiteral("SELECT POINT FROM M_CODE WHERE KBN_CD = ? AND CODE = ? AND STOP_FLG = ?"),
                    {kFreeItemDefinitions, code, false});
                slot.inUse = definition.next();
                slot.required = slot.inUse && definition.value(0).toInt() == 1;
                if (slot.isList()) {
                    for (const Code& choice : readCodes(data, db::freeListKind(section - 1, number - 1)))
                        slot.values.push_back(choice.code);
                } else if (!slot.isCheck()) {
                    for (const FreeItem& item : kFreeItems)
                        if (code == QLatin1String(item.code))
                            for (const QString& value : text(item.values).split(QLatin1Char('|')))
                                slot.values.push_back(value);
                    if (slot.values.empty())
                        slot.values.push_back(kPlainText);
                }
                freeSlots.push_back(slot);
            }
    return freeSlots;
}

} // namespace kovra::demo
