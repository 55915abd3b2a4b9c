/*
 * Builds the free item table in two passes: the codes from FreeItemCode::all() first fill entries
 * that otherwise keep their defaults, then the M_CODE rows set label, use and required flag. Both
 * passes find their entry through definitionOf, so a row changes just the item its code names.
 */
#include "libs/input_ope/FreeItemDefinitions.h"

#include "db/CodeKinds.h"
#include "db/Connection.h"

#include <QSqlQuery>

namespace kovra::input_ope {

namespace {

FreeItemDefinition& definitionOf(FreeItemDefinitions& definitions, const db::FreeItemCode& code)
{
    // The serial counts from 1 and the array from 0, so serial 3 is index 2; itemCode makes the
    // opposite step.
    return definitions.items[size_t(code.section())][size_t(code.sort())][size_t(code.serial() - 1)];
}

} // namespace

db::FreeItemCode FreeItemDefinitions::itemCode(int section, int kind, int item)
{
    return {db::FreeItemCode::Section(section), db::FreeItemCode::Sort(kind), item + 1};
}

FreeItemDefinitions readFreeItemDefinitions(db::Connection& data)
{
    FreeItemDefinitions definitions;
    for (const db::FreeItemCode& code : db::FreeItemCode::all())
        definitionOf(definitions, code).code = code.text();

    QSqlQuery query = data.exec(
        QStringLiteral(
            "SELECT CODE, CODE_NAME, POINT, STOP_FLG FROM M_CODE WHERE KBN_CD = ? ORDER BY ORDER_NO"),
        {db::kbnCd(db::CodeKind::FreeItemDefinitions)});
    while (query.next()) {
        // A row whose code names no free item is left alone.
        const std::optional<db::FreeItemCode> code = db::FreeItemCode::fromText(query.value(0).toString());
        if (!code)
            continue;
        // If two rows name the same item, the one later in ORDER_NO wins.
        FreeItemDefinition& definition = definitionOf(definitions, *code);
        definition.label = query.value(1).toString();
        definition.inUse = !query.value(3).toBool();
        definition.required = code->sort() != db::FreeItemCode::Sort::Check && query.value(2).toInt() == 1;
    }
    return definitions;
}

} // namespace kovra::input_ope
