/*
 * Fills the drop-down lists of the surgery record screen from the database, one query per list.
 * Master tables go through readMaster, which can hide entries from a new record, and kinds of
 * M_CODE go through readCodeKind, which doesn't know the mode and keeps every row. Both start from
 * a list that holds just the empty entry and append rows in query order, so the ORDER BY clauses
 * decide what the user sees.
 */
#include "libs/input_ope/CodeLists.h"

#include "db/CodeKinds.h"
#include "db/Connection.h"
#include "db/FreeItemCode.h"

#include <QSqlQuery>

namespace kovra::input_ope {

namespace {

using db::CodeKind;

// Puts the empty entry at index 0, so the first row of a query lands at index 1 and an empty
// stored code still has an entry to select.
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
        // Column 4 is the offer flag, and it matters only for a new record; in any other mode the
        // row is kept whatever the flag says. A null flag converts to false and hides the entry as
        // well.
        if (mode == Mode::NewRecord && !query.value(4).toBool())
            continue;
        // Columns are taken by position, so each statement must select all five in this order.
        // Those without a name or description select NULL, which becomes empty text.
        list.entries.push_back({.code = query.value(0).toString(),
                                .shown = query.value(1).toString(),
                                .name = query.value(2).toString(),
                                .description = query.value(3).toString()});
    }
    return list;
}

// Which column of M_CODE fills the visible text; the stored code and the name stay the same
// whichever is chosen.
enum class Shown { Name, Code, ReportCode };

// One kind of M_CODE. Infection sites are described by their classification, the others by CODE_DEF.
CodeList readCodeKind(db::Connection& data, CodeKind kind, Shown shown)
{
    // Rows with the same ORDER_NO fall back to the order of their codes, which keeps the list
    // stable from one opening to the next.
    CodeList list = withEmptyEntry();
    QSqlQuery query =
        data.exec(QStringLiteral("SELECT CODE, CODE_NAME, CODE_DEF, REPORT_CD, BUNRUI_NAME FROM M_CODE "
                                 "WHERE KBN_CD = ? ORDER BY ORDER_NO, CODE"),
                  {db::kbnCd(kind)});
    while (query.next()) {
        const QString code = query.value(0).toString();
        const QString name = query.value(1).toString();
        list.entries.push_back(
            {.code = code,
             .shown = shown == Shown::Code         ? code
                      : shown == Shown::ReportCode ? query.value(3).toString()
                                                   : name,
             .name = name,
             .description = query.value(kind == CodeKind::InfectionSite ? 4 : 2).toString()});
    }
    return list;
}

// The choices of the three free list items of a section (0 operation, 1 infection).
std::array<CodeList, 3> readFreeLists(db::Connection& data, int section)
{
    using db::FreeItemCode;
    // Each free item has its own kind in M_CODE, derived from section, sort and serial number.
    // Serials count from 1 while the array counts from 0, so item 1 is at index 0.
    const auto choicesOf = [&](int serial) {
        return readCodeKind(
            data, FreeItemCode(FreeItemCode::Section(section), FreeItemCode::Sort::List, serial).listKind(),
            Shown::Name);
    };
    return {choicesOf(1), choicesOf(2), choicesOf(3)};
}

} // namespace

CodeLists readCodeLists(db::Connection& data, Mode mode)
{
    CodeLists lists;
    lists.wards = readMaster(
        data, mode,
        QStringLiteral(
            "SELECT WARD_CD, WARD_NAME, NULL, NULL, WARD_FLG FROM M_WARD ORDER BY WARD_ORDER, WARD_CD"));
    // Surgeons are the M_USER rows with this job; ENROLLMENT is the offer flag, so a person no
    // longer enrolled disappears from new records but still shows in stored ones.
    lists.doctors = readMaster(
        data, mode,
        QStringLiteral(
            "SELECT USER_ID, USER_NAME, NULL, NULL, ENROLLMENT FROM M_USER WHERE JOB = ? ORDER BY USER_ID"),
        {QStringLiteral("医師")});
    // OPE_CD is selected twice because it is both the stored code and the visible text; the
    // procedure's name and definition fill the boxes beside it.
    lists.procedures = readMaster(
        data, mode,
        QStringLiteral(
            "SELECT OPE_CD, OPE_CD, OPE_NAME, OPE_DEF, ENT_FLG FROM M_OPE ORDER BY ORDER_NO, OPE_CD"));
    lists.woundClasses = readCodeKind(data, CodeKind::WoundClass, Shown::ReportCode);
    lists.asaClasses = readCodeKind(data, CodeKind::Asa, Shown::ReportCode);
    lists.emergencies = readCodeKind(data, CodeKind::Emergency, Shown::Name);
    lists.endoscopes = readCodeKind(data, CodeKind::Endoscope, Shown::Name);
    lists.robots = readCodeKind(data, CodeKind::Robot, Shown::Name);
    lists.implants = readCodeKind(data, CodeKind::Implant, Shown::Name);
    lists.stomas = readCodeKind(data, CodeKind::Stoma, Shown::Name);
    lists.opeFreeLists = readFreeLists(data, 0);
    lists.sites = readCodeKind(data, CodeKind::InfectionSite, Shown::Code);
    lists.specimens = readCodeKind(data, CodeKind::Specimen, Shown::Code);
    // Every pathogen is offered to every record.
    lists.pathogens = readMaster(
        data, mode,
        QStringLiteral(
            "SELECT VIRUS_CODE, VIRUS_NAME, NULL, NULL, 1 FROM M_VIRUS ORDER BY VIRUS_ORDER, VIRUS_CODE"));
    lists.subcutaneousAbscesses = readCodeKind(data, CodeKind::SubcutaneousAbscess, Shown::Name);
    lists.anastomoticLeakages = readCodeKind(data, CodeKind::AnastomoticLeakage, Shown::Name);
    lists.residualAbscesses = readCodeKind(data, CodeKind::ResidualAbscess, Shown::Name);
    lists.ssiFreeLists = readFreeLists(data, 1);
    return lists;
}

} // namespace kovra::input_ope
