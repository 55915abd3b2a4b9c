#include "libs/input_ope/FreeItemDefinitions.h"

#include "db/CodeKinds.h"
#include "db/Connection.h"

#include <QSqlQuery>
#include <optional>

namespace kovra::input_ope {

namespace {

constexpr int kCheckItems = 1; // the kind index of check items

struct FreeItemPosition {
    int section;
    int kind;
    int item;
};

// Where a definition code ("111" … "233") sits among the definitions; nothing for any other code.
std::optional<FreeItemPosition> positionOf(const QString& code)
{
    if (code.size() != 3)
        return std::nullopt;
    const FreeItemPosition position{code[0].digitValue() - 1, code[1].digitValue() - 1,
                                    code[2].digitValue() - 1};
    if (position.section < 0 || position.section > 1 || position.kind < 0 || position.kind > 2 ||
        position.item < 0 || position.item > 2)
        return std::nullopt;
    return position;
}

} // namespace

QString FreeItemDefinitions::codeOf(int section, int kind, int item)
{
    return QString::number((section + 1) * 100 + (kind + 1) * 10 + item + 1);
}

FreeItemDefinitions readFreeItemDefinitions(db::Connection& data)
{
    FreeItemDefinitions definitions;
    for (int section = 0; section < 2; ++section)
        for (int kind = 0; kind < 3; ++kind)
            for (int item = 0; item < 3; ++item)
                definitions.items[section][kind][item].code =
                    FreeItemDefinitions::codeOf(section, kind, item);

    QSqlQuery query = data.exec(
        QStringLiteral(
            "SELECT CODE, CODE_NAME, POINT, STOP_FLG FROM M_CODE WHERE KBN_CD = ? ORDER BY ORDER_NO"),
        {db::kbnCd(db::CodeKind::FreeItemDefinitions)});
    while (query.next()) {
        const std::optional<FreeItemPosition> position = positionOf(query.value(0).toString());
        if (!position)
            continue;
        FreeItemDefinition& definition = definitions.items[position->section][position->kind][position->item];
        definition.label = query.value(1).toString();
        definition.inUse = !query.value(3).toBool();
        definition.required = position->kind != kCheckItems && query.value(2).toInt() == 1;
    }
    return definitions;
}

} // namespace kovra::input_ope
