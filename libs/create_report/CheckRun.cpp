/*
 * Reads stored surgery records from the report views, has the row checks judge them and returns
 * the errors. sub_search does this for a period: it loads settings and duplicate keys once, then
 * turns each result row into a CheckRow with CheckRowReader and lists the records that have
 * messages. The overload of check_list does the same for one record number and returns only its
 * text. Both fill in the duplicate count themselves, because the reader knows just the row in
 * front of it. The column order of the views matters, since list columns are taken by position.
 */
#include "libs/create_report/CheckRun.h"

#include "base/Failure.h"
#include "db/CodeKinds.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/FreeItemCode.h"
#include "db/Settings.h"
#include "db/Sql.h"
#include "libs/create_report/CheckList.h"

#include <QSet>
#include <QSqlRecord>

namespace kovra::create_report {

namespace {

// The error list drops the robot column for V300; it is the last one of Q_T_OPE_REP.
qsizetype listColumnCount(qsizetype viewColumns, ReportLayout layout)
{
    return layout == ReportLayout::V301 ? viewColumns : viewColumns - 1;
}

// Collects the first column of the statement's rows, so the statement must select the code first.
QSet<QString> codesOf(db::Connection& data, const QString& statement)
{
    QSet<QString> codes;
    QSqlQuery query = data.exec(statement);
    while (query.next())
        codes.insert(query.value(0).toString());
    return codes;
}

// Gathers everything the checks compare against, so that judging a row needs no further query. It
// runs several statements itself and therefore belongs before a loop over records, not inside it.
CheckSettings readSettings(db::Connection& data)
{
    CheckSettings settings;
    settings.patientIdLength = db::hospitalSetting(data, db::system_key::kPrefCdLen);
    settings.surgeonIdLength = db::hospitalSetting(data, db::system_key::kUserCdLen);
    // Stopped definitions are left out and so can't make an item required. The list order carries
    // over to the messages about missing items. A POINT of 1 marks an item as required; other
    // values and NULL don't.
    QSqlQuery items = data.exec(QStringLiteral("SELECT CODE, CODE_NAME, POINT FROM M_CODE "
                                               "WHERE KBN_CD = ? AND STOP_FLG = 0 ORDER BY ORDER_NO"),
                                {db::kbnCd(db::CodeKind::FreeItemDefinitions)});
    while (items.next())
        settings.freeItems.append(
            {items.value(0).toString(), items.value(1).toString(), items.value(2).toInt() == 1});
    settings.pathogenCodes = codesOf(data, QStringLiteral("SELECT VIRUS_CODE FROM M_VIRUS"));
    settings.subcutaneousAbscessCauses = codesOf(data, QStringLiteral("SELECT CODE FROM Q_M_SUBCUTANEOUS"));
    settings.anastomoticLeakageCauses = codesOf(data, QStringLiteral("SELECT CODE FROM Q_M_SUTURE"));
    settings.residualAbscessCauses = codesOf(data, QStringLiteral("SELECT CODE FROM Q_M_RESIDUAL"));
    return settings;
}

// Patient, operation date and procedure as stored, as one key.
QString operationKey(const QVariant& patient, const QVariant& date, const QVariant& procedure)
{
    // The separator keeps neighbouring values apart: without it, "12" and "3" would give the same
    // key as "1" and "23".
    return patient.toString() + QChar(0x1f) + date.toString() + QChar(0x1f) + procedure.toString();
}

// The keys that more than one record of the whole table shares. A record without patient, date or
// procedure shares nothing: a missing value equals no other.
QSet<QString> duplicateKeys(db::Connection& data)
{
    // One grouped query for the whole table replaces a count for each record of the run. The
    // period plays no part, so a record inside it is also found when its twin lies outside.
    QSet<QString> keys;
    QSqlQuery query =
        data.exec(QStringLiteral("SELECT PREF_CD, OPE_DATE, OPE_CD FROM T_OPE "
                                 "WHERE PREF_CD IS NOT NULL AND OPE_DATE IS NOT NULL AND OPE_CD IS NOT NULL "
                                 "GROUP BY PREF_CD, OPE_DATE, OPE_CD HAVING COUNT(*) > 1"));
    while (query.next())
        keys.insert(operationKey(query.value(0), query.value(1), query.value(2)));
    return keys;
}

// Reads check rows from the columns of Q_T_OPE_REP_MEI, which a statement's rows hold from column
// `first` on (the error list's columns may come before them, one of them with the same name).
class CheckRowReader {
public:
    // Finds the column positions once, so that read can use plain numbers for each row. The record
    // must come from the same statement as the queries later given to read and operationKeyOf.
    CheckRowReader(const QSqlRecord& record, int first)
    {
        // The search starts at `first`, so a column of the same name in the error list part can't
        // be taken by mistake. A missing column throws here, before a row is read.
        const auto at = [&record, first](const QString& name) {
            for (int column = first; column < record.count(); ++column) {
                if (db::sql::columnName(record, column) == name)
                    return column;
            }
            throw Failure(QStringLiteral("Q_T_OPE_REP_MEI に列 %1 がありません。").arg(name));
        };
        // The order must match the array texts in read, because the two are paired by index:
        // OPE_DOCTOR is at 3 here and surgeonId at 3 there. operationKeyOf also relies on the
        // patient at 0 and the procedure at 1.
        m_texts = {at(QStringLiteral("PREF_CD")),
                   at(QStringLiteral("OPE_CD")),
                   at(QStringLiteral("WARD_CD")),
                   at(QStringLiteral("OPE_DOCTOR")),
                   at(QStringLiteral("OPE_TIME")),
                   at(QStringLiteral("WOUND_CONTAMINATION")),
                   at(QStringLiteral("ASA")),
                   at(QStringLiteral("EMERGENCY")),
                   at(QStringLiteral("ENDOSCOPE")),
                   at(QStringLiteral("BURIED")),
                   at(QStringLiteral("COLOSTOMY")),
                   at(QStringLiteral("DEPTH")),
                   at(QStringLiteral("SPECIMEN")),
                   at(QStringLiteral("VIRUS_1")),
                   at(QStringLiteral("VIRUS_2")),
                   at(QStringLiteral("VIRUS_3")),
                   at(QStringLiteral("VIRUS_4")),
                   at(QStringLiteral("CAUSE")),
                   at(QStringLiteral("CAUSE_SUBCUTANEOUS_ABSCESS")),
                   at(QStringLiteral("CAUSE_ANASTOMOTIC_LEAKAGE")),
                   at(QStringLiteral("CAUSE_RESIDUAL_ABSCESS"))};
        // The first four go to the array dates in read by index. The birth date must stay at 4,
        // where read takes it separately, and the operation date at 0.
        m_dates = {at(QStringLiteral("OPE_DATE")), at(QStringLiteral("HOSPITALIZATION_DATE")),
                   at(QStringLiteral("DISCHARGE_DATE")), at(QStringLiteral("SSI_DATE")),
                   at(QStringLiteral("BIRTH_YMD"))};
        // Check items are never required, so only lists and texts are read.
        for (const db::FreeItemCode& item : db::FreeItemCode::all()) {
            if (item.sort() != db::FreeItemCode::Sort::Check)
                m_freeItems.append({item.text(), at(item.column())});
        }
        // Paired by index with the array lookups in read, so a new name needs the same place in
        // both.
        m_lookups = {at(QStringLiteral("WARD_NAME")),      at(QStringLiteral("OPE_NAME")),
                     at(QStringLiteral("USER_NAME")),      at(QStringLiteral("WOUND_NAME")),
                     at(QStringLiteral("ASA_NAME")),       at(QStringLiteral("EMERGENCY_NAME")),
                     at(QStringLiteral("ENDOSCOPE_NAME")), at(QStringLiteral("BURIED_NAME")),
                     at(QStringLiteral("COLOSTOMY_NAME")), at(QStringLiteral("DEPTH_NAME")),
                     at(QStringLiteral("SPECIMEN_NAME")),  at(QStringLiteral("PREF_NAME")),
                     at(QStringLiteral("SEX_CD")),         at(QStringLiteral("ROBOT_NAME"))};
        m_colostomyNeeded = at(QStringLiteral("COLOSTOMY_FLG"));
        m_storedDate = m_dates[0];
    }

    CheckRow read(const QSqlQuery& query) const
    {
        CheckRow row;
        QString* const texts[] = {&row.patientId,
                                  &row.procedureCode,
                                  &row.wardCode,
                                  &row.surgeonId,
                                  &row.operationTime,
                                  &row.woundClass,
                                  &row.asa,
                                  &row.emergency,
                                  &row.endoscope,
                                  &row.implant,
                                  &row.colostomy,
                                  &row.infectionSite,
                                  &row.specimen,
                                  &row.pathogens[0],
                                  &row.pathogens[1],
                                  &row.pathogens[2],
                                  &row.pathogens[3],
                                  &row.cause,
                                  &row.causeSubcutaneousAbscess,
                                  &row.causeAnastomoticLeakage,
                                  &row.causeResidualAbscess};
        // The loop runs over m_texts, so the array above must hold at least as many pointers as
        // there are columns.
        for (qsizetype i = 0; i < m_texts.size(); ++i)
            *texts[i] = query.value(m_texts[i]).toString(); // a null reads as empty
        QString* const dates[] = {&row.operationDate, &row.admissionDate, &row.dischargeDate,
                                  &row.infectionDate};
        // Stops before the birth date at index 4, which is an optional field and depends on the
        // patient.
        for (qsizetype i = 0; i < 4; ++i)
            *dates[i] = formDate(query.value(m_dates[i]));
        for (const auto& [code, column] : m_freeItems)
            row.freeItems.insert(code, query.value(column).toString());

        std::optional<QString>* const lookups[] = {
            &row.wardName,      &row.procedureName,      &row.surgeonName,   &row.woundClassName,
            &row.asaName,       &row.emergencyName,      &row.endoscopeName, &row.implantName,
            &row.colostomyName, &row.infectionSiteName,  &row.specimenName,  &row.patientName,
            &row.sex,           &row.robotAssistanceName};
        // NULL leaves the field unset, which the checks read as "code not found". An empty name
        // that isn't NULL still counts as found.
        for (qsizetype i = 0; i < m_lookups.size(); ++i) {
            const QVariant value = query.value(m_lookups[i]);
            if (!value.isNull())
                *lookups[i] = value.toString();
        }
        // The flag stays unset for NULL, because toBool would turn that into a plain false and
        // lose the difference.
        const QVariant colostomyNeeded = query.value(m_colostomyNeeded);
        if (!colostomyNeeded.isNull())
            row.procedureNeedsColostomy = colostomyNeeded.toBool();
        // Without a patient the birth date stays unset. With one it is set, but empty when the
        // stored date is missing or unreadable.
        if (row.patientName)
            row.birthDate = formDate(query.value(m_dates[4]));
        return row;
    }

    // The key of the record for the duplicate count, from its stored values.
    QString operationKeyOf(const QSqlQuery& query) const
    {
        // Uses the raw date because duplicateKeys builds its keys from raw values too. The form
        // made for the checks, "2026/01/05", would not match a stored "2026-01-05".
        return operationKey(query.value(m_texts[0]), query.value(m_storedDate), query.value(m_texts[1]));
    }

private:
    // Dates as the checks compare them, "yyyy/MM/dd"; a missing or unreadable date is empty. A stored
    // date that reads as a date starts with its ISO form, which only needs its separators changed.
    static QString formDate(const QVariant& stored)
    {
        // This test must come first: the lines below write to positions 4 and 7 and need a text of
        // at least eight characters.
        if (!db::dialect::toDate(stored).isValid())
            return QString();
        // "2026-01-05T00:00:00" is cut to "2026-01-05" and becomes "2026/01/05", so a time of day
        // can't disturb the comparison of dates.
        QString form = stored.toString().left(10);
        form[4] = form[7] = u'/';
        return form;
    }

    // Column positions in the statement's record, counted from its very first column and not from
    // `first`, so query.value can use them directly.
    QList<int> m_texts;
    QList<int> m_dates;
    QList<std::pair<QString, int>> m_freeItems; // code and column
    QList<int> m_lookups;
    int m_colostomyNeeded = -1;
    int m_storedDate = -1;
};

// The columns of the report view, read from a statement: the server's driver lists no view's columns.
QSqlRecord reportViewColumns(db::Connection& data)
{
    // The condition is false for each row, so the statement brings back the column description and
    // no data.
    return data.exec(QStringLiteral("SELECT * FROM Q_T_OPE_REP WHERE 1 = 0")).record();
}

} // namespace

// Uses the same view and the same column count as sub_search, so heading and value at one index
// belong together. The first value of a listed row is replaced by the mark "!", though its heading
// stays.
QStringList errorListHeadings(db::Connection& data, ReportLayout layout)
{
    const QSqlRecord record = reportViewColumns(data);
    QStringList headings;
    for (int column = 0; column < listColumnCount(record.count(), layout); ++column)
        headings << db::sql::columnName(record, column);
    return headings;
}

// Checks the records operated on from `from` to `to`, both days included, by operation date and
// then record number. Records without errors are counted in the result but not listed.
CheckRunResult sub_search(db::Connection& data, const QDate& from, const QDate& to, ReportLayout layout)
{
    const CheckSettings settings = readSettings(data);
    const QSet<QString> duplicates = duplicateKeys(data);
    // The report view's columns must come first: their number is the offset at which
    // CheckRowReader starts, and the list copies its columns from position 0. The inner join
    // leaves out records that only one of the views has.
    QSqlQuery query = data.exec(
        QStringLiteral(
            "SELECT R.*, M.* FROM Q_T_OPE_REP_MEI M JOIN Q_T_OPE_REP R ON R.\"登録番号\" = M.OPE_NO "
            "WHERE M.OPE_DATE >= ? AND M.OPE_DATE <= ? ORDER BY M.OPE_DATE, M.OPE_NO"),
        {db::dialect::dateValue(from), db::dialect::dateValue(to)});
    // This is the full width of the view, also for V300, where the list shows one column less.
    // With 40 view columns the reader starts at 40, while the V300 list copies 0 to 38.
    const int viewColumns = reportViewColumns(data).count();
    const CheckRowReader reader(query.record(), viewColumns);
    const qsizetype listColumns = listColumnCount(viewColumns, layout);

    CheckRunResult result;
    while (query.next()) {
        ++result.records;
        CheckRow row = reader.read(query);
        // The check only asks whether the count exceeds 1, so 2 stands for any number of
        // duplicates.
        row.sameOperationCount = duplicates.contains(reader.operationKeyOf(query)) ? 2 : 1;
        const QStringList messages = check_list(row, settings, layout);
        if (messages.isEmpty())
            continue;
        ErrorListRow listed;
        // The record number is read from the second column of the report view, so the view must
        // keep it there.
        listed.recordNumber = query.value(1).toInt();
        for (int column = 0; column < listColumns; ++column)
            listed.columns << query.value(column).toString();
        // Replaces the copied first value with the error mark. It has to follow the loop, which
        // fills that place.
        listed.columns[0] = QStringLiteral("!");
        listed.errorText = errorText(messages);
        result.errors.append(listed);
    }
    return result;
}

// Checks a single record whatever its date. The text is empty when the record has no errors, and a
// number without a record gives a text of its own instead of a failure.
QString check_list(db::Connection& data, int recordNumber, ReportLayout layout)
{
    QSqlQuery query =
        data.exec(QStringLiteral("SELECT * FROM Q_T_OPE_REP_MEI WHERE OPE_NO = ?"), {recordNumber});
    if (!query.next())
        return missingRecordText(recordNumber);
    // The statement selects only the columns of Q_T_OPE_REP_MEI, so they start at 0.
    const CheckRowReader reader(query.record(), 0);
    CheckRow row = reader.read(query);
    // Counts for this one record instead of grouping the whole table. The values are passed on as
    // stored, not in the form made for the checks. If one of them is NULL, the comparison matches
    // no row and the count is 0, which the duplicate check accepts just as it accepts 1.
    row.sameOperationCount =
        data.scalar(QStringLiteral(
                        "SELECT COUNT(*) FROM T_OPE WHERE PREF_CD = ? AND OPE_DATE = ? AND OPE_CD = ?"),
                    {query.value(QStringLiteral("PREF_CD")), query.value(QStringLiteral("OPE_DATE")),
                     query.value(QStringLiteral("OPE_CD"))})
            .toInt();
    return errorText(check_list(row, readSettings(data), layout));
}

} // namespace kovra::create_report
