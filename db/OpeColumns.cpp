#include "db/OpeColumns.h"

#include <stdexcept>

namespace kovra::db::ope_columns {

namespace {

OpeColumn integer(const char* name)
{
    return {QString::fromLatin1(name), ColumnKind::Integer};
}

OpeColumn text(const char* name, int length)
{
    return {QString::fromLatin1(name), ColumnKind::Text, length};
}

OpeColumn check(const char* name)
{
    return {QString::fromLatin1(name), ColumnKind::Check, 5};
}

OpeColumn date(const char* name)
{
    return {QString::fromLatin1(name), ColumnKind::Date};
}

OpeColumn dateTime(const char* name)
{
    return {QString::fromLatin1(name), ColumnKind::DateTime};
}

} // namespace

const std::vector<OpeColumn>& all()
{
    static const std::vector<OpeColumn> columns = {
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
        text("UNIQUE_111", 10),
        text("UNIQUE_112", 10),
        text("UNIQUE_113", 10),
        check("UNIQUE_121"),
        check("UNIQUE_122"),
        check("UNIQUE_123"),
        text("UNIQUE_131", 255),
        text("UNIQUE_132", 255),
        text("UNIQUE_133", 255),
        text("UNIQUE_211", 10),
        text("UNIQUE_212", 10),
        text("UNIQUE_213", 10),
        check("UNIQUE_221"),
        check("UNIQUE_222"),
        check("UNIQUE_223"),
        text("UNIQUE_231", 255),
        text("UNIQUE_232", 255),
        text("UNIQUE_233", 255),
        text("OTHER_TEXT", 255),
        text("ROBOT", 10),
    };
    return columns;
}

const OpeColumn& named(QStringView name)
{
    for (const OpeColumn& column : all()) {
        if (column.name == name)
            return column;
    }
    throw std::logic_error("not a column of T_OPE: " + name.toString().toStdString());
}

QString freeItemColumn(const QString& code)
{
    return QStringLiteral("UNIQUE_") + code;
}

QString emptyLiteral(const OpeColumn& column)
{
    switch (column.kind) {
    case ColumnKind::Text:
        return QStringLiteral("''");
    case ColumnKind::Check:
        return u'\'' + kUnchecked + u'\'';
    case ColumnKind::Integer:
    case ColumnKind::Date:
    case ColumnKind::DateTime:
        break;
    }
    return QStringLiteral("NULL");
}

} // namespace kovra::db::ope_columns
