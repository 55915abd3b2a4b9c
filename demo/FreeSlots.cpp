/*
 * Prepares the free items in M_CODE and then describes what each column may hold. The first pass
 * goes over the demo's own items, switching on stopped ones and filling empty lists. The second
 * goes over all free item codes and reads the definitions back, so it must come after the first to
 * see those changes.
 */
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
        // Only a stopped definition matches, so an item already in use keeps its name and its
        // POINT. POINT 0 leaves a newly switched on item optional, as 1 is what marks it required
        // below.
        data.exec(
            QStringLiteral("UPDATE M_CODE SET CODE_NAME = ?, POINT = 0, STOP_FLG = ? WHERE KBN_CD = ? AND "
                           "CODE = ? AND STOP_FLG = ?"),
            {text(item.label), false, kFreeItemDefinitions, code, true});
        const db::FreeItemCode freeItem = db::FreeItemCode::fromText(code).value();
        if (freeItem.sort() != db::FreeItemCode::Sort::List)
            continue;
        const int kind = db::kbnCd(freeItem.listKind());
        // Stopped choices count too: a list that holds any row is left alone. The insert below can
        // therefore skip the key check.
        if (data.scalar(QStringLiteral("SELECT count(*) FROM M_CODE WHERE KBN_CD = ?"), {kind}).toInt() > 0)
            continue;
        // Read back rather than taken from the table, since an item that was already in use may
        // carry another name.
        const QString label =
            data.scalar(QStringLiteral("SELECT CODE_NAME FROM M_CODE WHERE KBN_CD = ? AND CODE = ?"),
                        {kFreeItemDefinitions, code})
                .toString();
        const QString group = freeItem.listGroupName();
        int order = 0;
        for (const QString& name : text(item.values).split(QLatin1Char('|'))) {
            ++order;
            // Position serves as both CODE and ORDER_NO: four values get the codes 1 to 4.
            choices.insert({kind, QString::number(order), label, name, kNull, QStringLiteral("100"), group,
                            order, 0, kNull, false});
        }
    }

    std::vector<FreeSlot> freeSlots;
    for (const db::FreeItemCode& item : db::FreeItemCode::all()) {
        FreeSlot slot{item};
        const QString code = item.text();
        QSqlQuery definition = data.exec(
            QStringLiteral("SELECT POINT FROM M_CODE WHERE KBN_CD = ? AND CODE = ? AND STOP_FLG = ?"),
            {kFreeItemDefinitions, code, false});
        slot.inUse = definition.next();
        // Without a definition in use there is no row to read, so inUse is tested first.
        slot.required = slot.inUse && definition.value(0).toInt() == 1;
        if (slot.isList()) {
            // List slots hold the codes of the choices, not their names.
            for (const Code& choice : readCodes(data, item.listKind()))
                slot.values.push_back(choice.code);
        } else if (!slot.isCheck()) {
            for (const FreeItem& demoItem : kFreeItems)
                if (code == QLatin1String(demoItem.code))
                    for (const QString& value : text(demoItem.values).split(QLatin1Char('|')))
                        slot.values.push_back(value);
            // Text items without demo texts still get one value; check items keep an empty list.
            if (slot.values.empty())
                slot.values.push_back(kPlainText);
        }
        freeSlots.push_back(slot);
    }
    return freeSlots;
}

} // namespace kovra::demo
