/*
 * Describes the columns of T_OPE in one list and answers lookups on it. inStoredOrder() joins the
 * fixed columns, one column for each free item and the two trailing text columns; all() keeps that
 * list and named() searches it. emptyLiteral() looks only at a column's kind, so it needs no
 * lookup. The order of the list is the stored order, so a column's place in it matters as much as
 * its name.
 */
#include "db/OpeColumns.h"

#include "db/FreeItemCode.h"

#include <stdexcept>

namespace kovra::db::ope_columns {

namespace {

// A check item holds "True" or "False".
constexpr int kCheckLength = 5;

OpeColumn integer(const char* name)
{
    return {QString::fromLatin1(name), ColumnKind::Integer};
}

OpeColumn text(const char* name, int length)
{
    return {QString::fromLatin1(name), ColumnKind::Text, length};
}

OpeColumn date(const char* name)
{
    return {QString::fromLatin1(name), ColumnKind::Date};
}

OpeColumn dateTime(const char* name)
{
    return {QString::fromLatin1(name), ColumnKind::DateTime};
}

// The free items' columns stand between IMPORT_NO and OTHER_TEXT, in their codes' order.
std::vector<OpeColumn> inStoredOrder()
{
    std::vector<OpeColumn> columns = {
        integer("OPE_NO"),
        text("PREF_CD", 10),
        text("WARD_CD", 10),
        date("HOSPITALIZATION_DATE"),
        date("OPE_DATE"),
        text("OPE_CD", 10),
        text("OPE_DOCTOR", 10),
        integer("OPE_H"),
        integer("OPE_M"),
        integer("OPE_TIME"),
        text("WOUND_CONTAMINATION", 10),
        text("ASA", 10),
        text("EMERGENCY", 10),
        text("ENDOSCOPE", 10),
        text("BURIED", 10),
        text("COLOSTOMY", 10),
        integer("SSI"),
        date("SSI_DATE"),
        text("DEPTH", 10),
        text("SPECIMEN", 10),
        text("VIRUS_1", 10),
        text("VIRUS_2", 10),
        text("VIRUS_3", 10),
        text("VIRUS_4", 10),
        text("CAUSE", 50),
        text("CAUSE_SUBCUTANEOUS_ABSCESS", 10),
        text("CAUSE_ANASTOMOTIC_LEAKAGE", 10),
        text("CAUSE_RESIDUAL_ABSCESS", 10),
        date("DISCHARGE_DATE"),
        text("JANIS_ID", 10),
        text("ORVEN_ID", 10),
        dateTime("INPUT_DATE"),
        dateTime("IMPORT_TIME"),
        text("OPE_ID_YY", 2),
        text("OPE_ID_MM", 2),
        integer("OPE_ID_SERIAL"),
        text("OPE_ID", 20),
        text("IMPORT_NO", 50),
    };
    // The free items' names come from FreeItemCode, so a new item appears here without an edit.
    // The item's sort decides kind and length, and a sort that has no case below would add no
    // column.
    for (const FreeItemCode& item : FreeItemCode::all()) {
        switch (item.sort()) {
        case FreeItemCode::Sort::List:
            columns.push_back({item.column(), ColumnKind::Text, 10});
            break;
        case FreeItemCode::Sort::Check:
            columns.push_back({item.column(), ColumnKind::Check, kCheckLength});
            break;
        case FreeItemCode::Sort::Text:
            columns.push_back({item.column(), ColumnKind::Text, 255});
            break;
        }
    }
    columns.push_back(text("OTHER_TEXT", 255));
    columns.push_back(text("ROBOT", 10));
    return columns;
}

} // namespace

const std::vector<OpeColumn>& all()
{
    // Built on the first call and kept until the program ends, so the references that all() and
    // named() return stay valid and may be held.
    static const std::vector<OpeColumn> columns = inStoredOrder();
    return columns;
}

const OpeColumn& named(QStringView name)
{
    // The comparison is exact and case-sensitive: "OPE_NO" is found, "ope_no" ends in the
    // exception.
    for (const OpeColumn& column : all()) {
        if (column.name == name)
            return column;
    }
    throw std::logic_error("not a column of T_OPE: " + name.toString().toStdString());
}

QString emptyLiteral(const OpeColumn& column)
{
    switch (column.kind) {
    case ColumnKind::Text:
        return QStringLiteral("''");
    case ColumnKind::Check:
        // The value can be put between quotes without escaping because the constant holds no quote
        // itself.
        return u'\'' + kUnchecked + u'\'';
    case ColumnKind::Integer:
    // These kinds share the NULL after the switch. Without a default case, a compiler can warn
    // when a new ColumnKind isn't handled here.
    case ColumnKind::Date:
    case ColumnKind::DateTime:
        break;
    }
    return QStringLiteral("NULL");
}

} // namespace kovra::db::ope_columns
