#include "libs/input_ope/CodeLists.h"

#include "db/Connection.h"
#include "db/Settings.h"

#include <QSqlQuery>
#include <optional>

namespace kovra::input_ope {

namespace {

constexpr int kFreeItemKind = 100;
constexpr int kSiteKind = 5;
constexpr int kCheckItems = 1; // the kind index of check items in FreeItemDefinitions

CodeList withEmptyEntry()
{
    CodeList list;
    list.entries.push_back({});
    return list;
}

// A master list from a statement whose columns are the code, the shown text, the name, the description
// and whether a new record is offered the entry.
CodeList readMaster(db::Connection& data, Mode mode, const QString& sql, const QVariantList& values = {})
{
    CodeList list = withEmptyEntry();
    QSqlQuery query = data.exec(sql, values);
    while (query.next()) {
        if (mode == Mode::NewRecord && !query.value(4).toBool())
            continue;
        list.entries.push_back({.code = query.value(0).toString(),
                                .shown = query.value(1).toString(),
                                .name = query.value(2).toString(),
                                .description = query.value(3).toString()});
    }
    return list;
}

enum class Shown { Name, Code, ReportCode };

// One kind of M_CODE. Infection sites are described by their classification, the others by CODE_DEF.
CodeList readCodeKind(db::Connection& data, int kind, Shown shown)
{
    CodeList list = withEmptyEntry();
    QSqlQuery query =
        data.exec(QStringLiteral("SELECT CODE, CODE_NAME, CODE_DEF, REPORT_CD, BUNRUI_NAME FROM M_CODE "
                                 "WHERE KBN_CD = ? ORDER BY ORDER_NO, CODE"),
                  {kind});
    while (query.next()) {
        const QString code = query.value(0).toString();
        const QString name = query.value(1).toString();
        list.entries.push_back({.code = code,
                                .shown = shown == Shown::Code         ? code
                                         : shown == Shown::ReportCode ? query.value(3).toString()
                                                                      : name,
                                .name = name,
                                .description = query.value(kind == kSiteKind ? 4 : 2).toString()});
    }
    return list;
}

std::array<CodeList, 3> readFreeLists(db::Connection& data, int firstKind)
{
    return {readCodeKind(data, firstKind, Shown::Name), readCodeKind(data, firstKind + 1, Shown::Name),
            readCodeKind(data, firstKind + 2, Shown::Name)};
}

struct FreeItemPosition {
    int section;
    int kind;
    int item;
};

// Where a kind 100 code ("111" … "233") sits among the definitions; nothing for any other code.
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

CodeLists readCodeLists(db::Connection& data, Mode mode)
{
    CodeLists lists;
    lists.wards = readMaster(
        data, mode,
        QStringLiteral(
            "SELECT WARD_CD, WARD_NAME, NULL, NULL, WARD_FLG FROM M_WARD ORDER BY WARD_ORDER, WARD_CD"));
    lists.doctors = readMaster(
        data, mode,
        QStringLiteral(
            "SELECT USER_ID, USER_NAME, NULL, NULL, ENROLLMENT FROM M_USER WHERE JOB = ? ORDER BY USER_ID"),
        {QStringLiteral("医師")});
    lists.procedures = readMaster(
        data, mode,
        QStringLiteral(
            "SELECT OPE_CD, OPE_CD, OPE_NAME, OPE_DEF, ENT_FLG FROM M_OPE ORDER BY ORDER_NO, OPE_CD"));
    lists.woundClasses = readCodeKind(data, 8, Shown::ReportCode);
    lists.asaClasses = readCodeKind(data, 1, Shown::ReportCode);
    lists.emergencies = readCodeKind(data, 3, Shown::Name);
    lists.endoscopes = readCodeKind(data, 9, Shown::Name);
    lists.robots = readCodeKind(data, 17, Shown::Name);
    lists.implants = readCodeKind(data, 12, Shown::Name);
    lists.stomas = readCodeKind(data, 6, Shown::Name);
    lists.opeFreeLists = readFreeLists(data, 111);
    lists.sites = readCodeKind(data, kSiteKind, Shown::Code);
    lists.specimens = readCodeKind(data, 4, Shown::Code);
    // Every pathogen is offered to every record.
    lists.pathogens = readMaster(
        data, mode,
        QStringLiteral(
            "SELECT VIRUS_CODE, VIRUS_NAME, NULL, NULL, 1 FROM M_VIRUS ORDER BY VIRUS_ORDER, VIRUS_CODE"));
    lists.subcutaneousAbscesses = readCodeKind(data, 10, Shown::Name);
    lists.anastomoticLeakages = readCodeKind(data, 11, Shown::Name);
    lists.residualAbscesses = readCodeKind(data, 2, Shown::Name);
    lists.ssiFreeLists = readFreeLists(data, 211);
    return lists;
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
        {kFreeItemKind});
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

HospitalIds readHospitalIds(db::Connection& data)
{
    return {.janisId = db::hospitalSetting(data, db::system_key::kJanisCd),
            .orvenId = db::hospitalSetting(data, db::system_key::kOrvenCd)};
}

} // namespace kovra::input_ope
