/*
 * Writes the records of a period as tab-separated lines, each starting with the layout's name. One
 * field list decides the selected columns, their order in the line and the captions in messages,
 * so these cannot drift apart. The lines are collected in memory and saved at the end. Characters
 * that cannot be encoded and failures while saving leave as ReportFileError with a text for the
 * user.
 */
#include "libs/create_report/ReportFile.h"

#include "db/Connection.h"
#include "db/Dialect.h"
#include "textio/TabSeparatedText.h"
#include "textio/UnencodableCharacter.h"

#include <QDir>
#include <QSqlQuery>

namespace kovra::create_report {

namespace {

struct ReportField {
    QString column;
    QString caption; // how messages name the field
};

// Every field after the version, in V301 order; V300 has all but robot assistance.
const QList<ReportField>& reportFields()
{
    static const QList<ReportField> fields{
        {QStringLiteral("SYS_VALUES"), QStringLiteral("施設ID")},
        {QStringLiteral("OPE_DATE"), QStringLiteral("手術日")},
        {QStringLiteral("PREF_CD"), QStringLiteral("患者ID")},
        {QStringLiteral("AGE"), QStringLiteral("年齢")},
        {QStringLiteral("SEX_CD"), QStringLiteral("性別")},
        {QStringLiteral("OPE_CD"), QStringLiteral("手術手技")},
        {QStringLiteral("OPE_TIME"), QStringLiteral("手術時間")},
        {QStringLiteral("WOUND_CONTAMINATION"), QStringLiteral("創分類")},
        {QStringLiteral("ASA"), QStringLiteral("ASA")},
        {QStringLiteral("EMERGENCY"), QStringLiteral("緊急手術")},
        {QStringLiteral("BURIED"), QStringLiteral("埋入物")},
        {QStringLiteral("ENDOSCOPE"), QStringLiteral("内視鏡的手技")},
        {QStringLiteral("ROBOT"), QStringLiteral("ロボット支援")},
        {QStringLiteral("COLOSTOMY"), QStringLiteral("人工肛門造設")},
        {QStringLiteral("SSI"), QStringLiteral("SSI")},
        {QStringLiteral("SSI_DATE"), QStringLiteral("感染日")},
        {QStringLiteral("DEPTH"), QStringLiteral("感染部位")},
        {QStringLiteral("SPECIMEN"), QStringLiteral("検体")},
        {QStringLiteral("VIRUS_1"), QStringLiteral("病原体1")},
        {QStringLiteral("VIRUS_2"), QStringLiteral("病原体2")},
        {QStringLiteral("VIRUS_3"), QStringLiteral("病原体3")},
        {QStringLiteral("VIRUS_4"), QStringLiteral("病原体4")},
        {QStringLiteral("CAUSE_SUBCUTANEOUS_ABSCESS"), QStringLiteral("SSI推定原因（皮下膿瘍）")},
        {QStringLiteral("CAUSE_ANASTOMOTIC_LEAKAGE"), QStringLiteral("SSI推定原因（縫合不全）")},
        {QStringLiteral("CAUSE_RESIDUAL_ABSCESS"), QStringLiteral("SSI推定原因（遺残膿瘍）")},
    };
    return fields;
}

QList<ReportField> fieldsOf(ReportLayout layout)
{
    // Works on a copy, so removing the robot field for V300 leaves the shared static list complete
    // for the next V301 call.
    QList<ReportField> fields = reportFields();
    if (layout == ReportLayout::V300)
        fields.removeIf([](const ReportField& field) { return field.column == QLatin1String("ROBOT"); });
    return fields;
}

QString storedQuery(ReportTarget target)
{
    return target == ReportTarget::Janis ? QStringLiteral("Q_M_JANIS_TXT") : QStringLiteral("Q_M_ORVEN_TXT");
}

} // namespace

QStringList reportColumns(ReportLayout layout)
{
    QStringList columns;
    for (const ReportField& field : fieldsOf(layout))
        columns << field.column;
    return columns;
}

int writeReportFile(db::Connection& data, const ReportRequest& request, const QString& path)
{
    const QList<ReportField> fields = fieldsOf(request.layout);
    // The period along the stored date (OPE_DATE_KEY), which the records' date index serves.
    QSqlQuery query = data.exec(
        QStringLiteral("SELECT %1, OPE_NO FROM %2 WHERE OPE_DATE_KEY >= ? AND "
                       "OPE_DATE_KEY <= ? ORDER BY OPE_DATE_KEY, OPE_NO")
            .arg(reportColumns(request.layout).join(QStringLiteral(", ")), storedQuery(request.target)),
        {db::dialect::dateValue(request.from), db::dialect::dateValue(request.to)});
    const QString version = layoutName(request.layout);
    // OPE_NO is selected after the report fields, so its index equals their number: 25 for V301,
    // 24 for V300. It orders the lines and names the record in errors but is not written to the
    // file.
    const int recordColumn = int(fields.size());
    textio::TabSeparatedText text;
    QStringList line;
    while (query.next()) {
        line.clear();
        line << version;
        for (int column = 0; column < recordColumn; ++column)
            line << query.value(column).toString(); // a null is an empty field
        try {
            text.append(line);
        } catch (const textio::UnencodableCharacter& error) {
            // The version is field 0 of the line and is missing from the field list, hence the
            // minus one: field 3 of the line is fields.at(2), the patient ID. The code point is
            // padded to four digits, so E9 appears as U+00E9. Filling all markers in one arg call
            // keeps a percent sign in a value from being taken for a marker.
            throw ReportFileError(
                QStringLiteral("登録番号 %1 の「%2」に Shift_JIS で表せない文字「%3」(U+%4) があります。")
                    .arg(query.value(recordColumn).toString(), fields.at(error.field() - 1).caption,
                         error.characterText(),
                         QString::number(error.character(), 16).toUpper().rightJustified(4, u'0')));
        }
    }
    try {
        // Reached only when every line could be encoded, so a bad character in a late record
        // leaves no partial file behind. A period without records is still saved, and 0 is
        // returned.
        text.save(path);
    } catch (const Failure& error) {
        throw ReportFileError(error.message());
    }
    return int(text.rowCount());
}

} // namespace kovra::create_report
