/*
 * Stores, reloads and deletes surgery records as rows of T_OPE. Insert and update share one path:
 * columnValues maps the form to values by column name, and inStoredOrder lines them up with the
 * table's column list for the SQL statement. Insert also draws the record ID, while update leaves
 * it alone and finds its row by record number. Loading goes the other way through RowReader, which
 * checks stored codes against the choice lists and gathers messages instead of failing. A new
 * column therefore needs a value in columnValues and, if the screen shows it, a read in
 * loadRecord.
 */
#include "libs/input_ope/OpeStore.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Dialect.h"
#include "db/OpeColumns.h"
#include "db/Sql.h"
#include "libs/common/FormDate.h"
#include "libs/input_ope/OperationMinutes.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>
#include <stdexcept>

namespace kovra::input_ope {

namespace {

// The value of each column a save writes, by column name.
using ColumnValues = QHash<QString, QVariant>;

// Title of the load messages, except where a date is read with a title of its own.
const QString kDataError = QStringLiteral("データエラー");

// An empty code or text is stored as the empty text, never as null.
QVariant text(const QString& value)
{
    // A default-constructed QString is a null one, which Qt SQL would bind as NULL, so it is
    // swapped for an empty text that isn't null.
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

QVariant formDate(const QString& fieldText)
{
    return db::dialect::dateValue(common::parseFormDate(fieldText));
}

QVariant number(const std::optional<qint64>& value)
{
    // The null variant keeps the integer type, so a missing number is stored as NULL and not as 0.
    return value ? QVariant::fromValue(*value) : QVariant(QMetaType::fromType<qint64>());
}

QString columnOf(int section, int kind, int item)
{
    // Saving and loading both get a free item's column name here, so they can't drift apart.
    return FreeItemDefinitions::itemCode(section, kind, item).column();
}

// A free item keeps its value only while it is in use (and, in the infection section, while an
// infection is recorded); otherwise it is stored empty, a check item "False".
void appendFreeItems(ColumnValues& values, int section, const FreeItemValues& items,
                     const FreeItemDefinitions& definitions, bool sectionUsed)
{
    // Kind 0 is the choice lists, 1 the check items and 2 the texts, the same numbering
    // RowReader::freeItems reads by. Unused items are inserted too, because inStoredOrder throws
    // on a column without a value.
    for (int item = 0; item < 3; ++item) {
        const bool used = sectionUsed && definitions.at(section, 0, item).inUse;
        values.insert(columnOf(section, 0, item), text(used ? items.lists[item] : QString()));
    }
    for (int item = 0; item < 3; ++item) {
        const bool used = sectionUsed && definitions.at(section, 1, item).inUse;
        values.insert(columnOf(section, 1, item),
                      used && items.checks[item] ? db::ope_columns::kChecked : db::ope_columns::kUnchecked);
    }
    for (int item = 0; item < 3; ++item) {
        const bool used = sectionUsed && definitions.at(section, 2, item).inUse;
        values.insert(columnOf(section, 2, item), text(used ? items.texts[item] : QString()));
    }
}

// Every column a save writes, but the record number and the record ID. Insert and update share it.
ColumnValues columnValues(const OpeForm& form, const FreeItemDefinitions& definitions,
                          const RecordContext& record, const QDateTime& now)
{
    // Without an infection date the whole infection section is stored empty, whatever it still holds.
    const bool infection = !form.ssiDate.trimmed().isEmpty();
    // Wraps each infection text below, so that leftovers in the form are dropped when there is no
    // infection date.
    const auto infectionText = [infection](const QString& value) {
        return text(infection ? value : QString());
    };
    const std::optional<qint64> time = operationMinutes(form.opeTime);
    // The time is stored both split and whole: 95 minutes give OPE_H 1, OPE_M 35 and OPE_TIME 95.
    // Without a valid time all three are NULL.
    const std::optional<qint64> hours = time ? std::optional<qint64>(*time / 60) : std::nullopt;
    const std::optional<qint64> rest = time ? std::optional<qint64>(*time % 60) : std::nullopt;

    ColumnValues values = {
        {QStringLiteral("PREF_CD"), text(form.prefCd)},
        {QStringLiteral("WARD_CD"), text(form.wardCd)},
        {QStringLiteral("HOSPITALIZATION_DATE"), formDate(form.hospitalizationDate)},
        {QStringLiteral("OPE_DATE"), formDate(form.opeDate)},
        {QStringLiteral("OPE_CD"), text(form.opeCd)},
        {QStringLiteral("OPE_DOCTOR"), text(form.doctorId)},
        {QStringLiteral("OPE_H"), number(hours)},
        {QStringLiteral("OPE_M"), number(rest)},
        {QStringLiteral("OPE_TIME"), number(time)},
        {QStringLiteral("WOUND_CONTAMINATION"), text(form.woundCd)},
        {QStringLiteral("ASA"), text(form.asaCd)},
        {QStringLiteral("EMERGENCY"), text(form.emergencyCd)},
        {QStringLiteral("ENDOSCOPE"), text(form.endoscopeCd)},
        {QStringLiteral("BURIED"), text(form.implantCd)},
        {QStringLiteral("COLOSTOMY"), text(form.stomaCd)},
        {QStringLiteral("SSI"), infection ? 1 : 0},
        {QStringLiteral("SSI_DATE"), formDate(infection ? form.ssiDate : QString())},
        {QStringLiteral("DEPTH"), infectionText(form.siteCd)},
        {QStringLiteral("SPECIMEN"), infectionText(form.specimenCd)},
        {QStringLiteral("VIRUS_1"), infectionText(form.pathogenCds[0])},
        {QStringLiteral("VIRUS_2"), infectionText(form.pathogenCds[1])},
        {QStringLiteral("VIRUS_3"), infectionText(form.pathogenCds[2])},
        {QStringLiteral("VIRUS_4"), infectionText(form.pathogenCds[3])},
        {QStringLiteral("CAUSE"), infectionText(form.cause)},
        {QStringLiteral("CAUSE_SUBCUTANEOUS_ABSCESS"), infectionText(form.subcutaneousCd)},
        {QStringLiteral("CAUSE_ANASTOMOTIC_LEAKAGE"), infectionText(form.anastomoticCd)},
        {QStringLiteral("CAUSE_RESIDUAL_ABSCESS"), infectionText(form.residualCd)},
        {QStringLiteral("DISCHARGE_DATE"), formDate(form.dischargeDate)},
        {QStringLiteral("JANIS_ID"), text(record.janisId)},
        {QStringLiteral("ORVEN_ID"), text(record.orvenId)},
        {QStringLiteral("INPUT_DATE"), db::dialect::dateTimeValue(now)},
        // A save from the screen makes an imported record an entered one.
        {QStringLiteral("IMPORT_TIME"), db::dialect::dateTimeValue(QDateTime())},
        {QStringLiteral("IMPORT_NO"), text(QString())},
        {QStringLiteral("OTHER_TEXT"), text(QString())},
        {QStringLiteral("ROBOT"), text(form.robotCd)},
    };
    // Section 0 belongs to the operation and depends only on the definitions; section 1 also needs
    // an infection.
    appendFreeItems(values, 0, form.opeFree, definitions, true);
    appendFreeItems(values, 1, form.ssiFree, definitions, infection);
    return values;
}

// The columns of T_OPE that `values` holds, in stored order, and their values in the same order.
// Every column must have a value but the record number and, when `withRecordId` is false, the
// record ID, which is drawn once and never rewritten.
struct StoredOrder {
    // The two lists run in step: columns[i] belongs to values[i], since the placeholders are bound
    // by position.
    QStringList columns;
    QVariantList values;
};
StoredOrder inStoredOrder(const ColumnValues& values, bool withRecordId)
{
    // The database assigns OPE_NO itself: an insert reads it back and an update uses it only to
    // find the row.
    static const QStringList kNotWritten = {QStringLiteral("OPE_NO")};
    static const QStringList kRecordId = {QStringLiteral("OPE_ID_YY"), QStringLiteral("OPE_ID_MM"),
                                          QStringLiteral("OPE_ID_SERIAL"), QStringLiteral("OPE_ID")};
    StoredOrder ordered;
    // The hash has no order of its own, so the order comes from the table's column list. A value
    // whose name isn't in that list is left out without an error.
    for (const db::OpeColumn& column : db::ope_columns::all()) {
        // An update must skip the record ID columns, because columnValues holds no value for them
        // and the lookup below would throw.
        if (kNotWritten.contains(column.name) || (!withRecordId && kRecordId.contains(column.name)))
            continue;
        const auto value = values.constFind(column.name);
        // Stops a save when the column list has a name that columnValues doesn't fill, before any
        // SQL is built from it.
        if (value == values.constEnd())
            throw std::logic_error("no value for T_OPE." + column.name.toStdString());
        ordered.columns << column.name;
        ordered.values << *value;
    }
    return ordered;
}

qint64 nextSerial(db::Connection& data, const RecordId& month)
{
    // Serials count within one year and month: if the largest is 41 the next is 42. In a month
    // without records MAX gives NULL and the count starts at 1. Call it inside the transaction
    // that inserts the row, or two workstations could draw the same number.
    const QVariant largest = data.scalar(
        QStringLiteral("SELECT MAX(OPE_ID_SERIAL) FROM T_OPE WHERE OPE_ID_YY = ? AND OPE_ID_MM = ?"),
        {month.yy, month.mm});
    return largest.isNull() ? 1 : largest.toLongLong() + 1;
}

// Reads one stored row into form fields, collecting a message for each value that doesn't fit.
class RowReader {
public:
    // Keeps references to the query and the message list, so both must outlive the reader. The
    // query must already stand on the row to be read.
    RowReader(const QSqlQuery& row, QList<LoadMessage>& messages)
        : m_row(row)
        , m_record(row.record())
        , m_messages(messages)
    {}

    // Looking a column up by name through the query would describe the whole row on every call.
    QVariant value(const QString& column) const { return m_row.value(m_record.indexOf(column)); }

    // Within this class the name hides the free text() above, which prepares values for saving.
    QString text(const QString& column) const { return db::sql::text(value(column)); }

    QString date(const QString& column, const QString& message, const QString& title = kDataError) const
    {
        const QVariant value = this->value(column);
        // NULL means that no date was entered: the field stays empty and nothing is reported. Only
        // a value that is there but can't be read as a date adds a message.
        if (value.isNull())
            return {};
        const QDate date = db::dialect::toDate(value);
        if (!date.isValid())
            m_messages.append({title, message});
        return common::formatFormDate(date);
    }

    // How a NULL code is taken: IsError reports it even if the list has an empty entry, while
    // IsEmptyCode leaves the decision to the list lookup.
    enum class Null { IsEmptyCode, IsError };

    // The stored code when its list has it; otherwise the empty choice and a message.
    QString code(const QString& column, const CodeList& list, const QString& message, Null null) const
    {
        const QVariant value = this->value(column);
        const QString stored = db::sql::text(value);
        // NULL is tested on the raw value, because the text made from it no longer tells NULL from
        // an empty code.
        if ((value.isNull() && null == Null::IsError) || list.indexOfCode(stored) < 0) {
            m_messages.append({kDataError, message});
            return {};
        }
        return stored;
    }

    // A switched-off item is not on the screen: it loads empty and is never reported.
    void freeItems(int section, const std::array<CodeList, 3>& lists, const FreeItemDefinitions& definitions,
                   FreeItemValues& values) const
    {
        // Skipped items keep the value the form was created with. The message for a bad code uses
        // the item's own label, since users know it by that name.
        for (int item = 0; item < 3; ++item) {
            const FreeItemDefinition& definition = definitions.at(section, 0, item);
            if (definition.inUse)
                values.lists[item] =
                    code(columnOf(section, 0, item), lists[item],
                         definition.label + QStringLiteral("が正しくありません。"), Null::IsEmptyCode);
        }
        // Any stored text other than the checked mark loads as unticked, without a message.
        for (int item = 0; item < 3; ++item)
            values.checks[item] = definitions.at(section, 1, item).inUse &&
                                  text(columnOf(section, 1, item)) == db::ope_columns::kChecked;
        for (int item = 0; item < 3; ++item)
            if (definitions.at(section, 2, item).inUse)
                values.texts[item] = text(columnOf(section, 2, item));
    }

private:
    // Being a reference, the list can be appended to from the const methods.
    const QSqlQuery& m_row;
    const QSqlRecord m_record;
    QList<LoadMessage>& m_messages;
};

} // namespace

SavedRecord insertRecord(db::Connection& data, const OpeForm& form, const FreeItemDefinitions& definitions,
                         const RecordContext& record, const QDateTime& now)
{
    // Everything that doesn't depend on the serial is prepared before the transaction starts; only
    // the record ID is added inside it.
    ColumnValues values = columnValues(form, definitions, record, now);
    SavedRecord saved;
    // The serial is drawn inside the write transaction: no other connection can insert in between.
    data.write([&] {
        // Serial 0 is a placeholder: this call only supplies the year and month that nextSerial
        // searches by. The second call builds the real ID from the same date, so the two agree.
        const RecordId month = formatRecordId(now.date(), 0);
        const RecordId id = formatRecordId(now.date(), nextSerial(data, month));
        values.insert(QStringLiteral("OPE_ID_YY"), id.yy);
        values.insert(QStringLiteral("OPE_ID_MM"), id.mm);
        values.insert(QStringLiteral("OPE_ID_SERIAL"), id.serial);
        values.insert(QStringLiteral("OPE_ID"), id.text);

        // The ID columns must be in the hash by now, because true makes inStoredOrder require
        // them.
        const StoredOrder row = inStoredOrder(values, true);
        // RETURNING: the server's driver knows no last inserted key.
        QSqlQuery query = data.exec(
            QStringLiteral("INSERT INTO T_OPE (%1) VALUES (%2) RETURNING OPE_NO")
                .arg(row.columns.join(QStringLiteral(", ")), db::sql::placeholders(row.columns.size())),
            row.values);
        // A query starts before its first row, so it must be moved onto the returned row before
        // value(0) can be read.
        query.next();
        saved = {.opeNo = query.value(0).toLongLong(), .opeId = id.text};
    });
    return saved;
}

void updateRecord(db::Connection& data, const OpeForm& form, const FreeItemDefinitions& definitions,
                  const RecordContext& record, const QDateTime& now)
{
    // With false the record ID columns stay out of the SET list, so a record keeps the ID it was
    // given even when it is saved in a later month.
    const StoredOrder row = inStoredOrder(columnValues(form, definitions, record, now), false);
    QVariantList bound = row.values;
    // Bound last, because the WHERE placeholder comes after those of the assignments.
    bound << record.opeNo;
    data.write([&] {
        const QSqlQuery update = data.exec(
            QStringLiteral("UPDATE T_OPE SET %1 WHERE OPE_NO = ?").arg(db::sql::assignments(row.columns)),
            bound);
        // A record deleted on another workstation meanwhile must not be reported as saved.
        if (update.numRowsAffected() != 1)
            throw db::DbError(
                QStringLiteral("登録番号 %1 の手術情報は他の端末で削除されたため、保存できません。")
                    .arg(record.opeNo));
    });
}

void deleteRecord(db::Connection& data, qint64 opeNo)
{
    // The row count isn't looked at: deleting a record that is already gone is no error here,
    // unlike in updateRecord.
    data.write([&] { data.exec(QStringLiteral("DELETE FROM T_OPE WHERE OPE_NO = ?"), {opeNo}); });
}

std::optional<LoadedRecord> loadRecord(db::Connection& data, qint64 opeNo, const CodeLists& lists,
                                       const FreeItemDefinitions& definitions)
{
    QSqlQuery row = data.exec(QStringLiteral("SELECT * FROM T_OPE WHERE OPE_NO = ?"), {opeNo});
    // A missing record is told apart from a faulty one: no row gives no result, while bad values
    // still give a record, with messages.
    if (!row.next())
        return std::nullopt;

    LoadedRecord loaded;
    // Messages go straight into the result, in the order the fields are read below: a bad ward is
    // listed before a bad operation date.
    const RowReader read(row, loaded.messages);
    using Null = RowReader::Null;
    OpeForm& form = loaded.form;

    // Of the patient's details only PREF_CD is filled in here; name, kana, birth date, age and sex
    // stay empty in the returned form.
    form.prefCd = read.text(QStringLiteral("PREF_CD"));
    form.hospitalizationDate =
        read.date(QStringLiteral("HOSPITALIZATION_DATE"), QStringLiteral("入院日が正しくありません。"));
    // The ward and the operation choices down to the stoma question use IsError, so a NULL there
    // is reported and not taken as an empty choice.
    form.wardCd = read.code(QStringLiteral("WARD_CD"), lists.wards,
                            QStringLiteral("病棟が正しくありません。"), Null::IsError);
    form.dischargeDate = read.date(QStringLiteral("DISCHARGE_DATE"),
                                   QStringLiteral("退院日が正しくありません。"), QStringLiteral("エラー"));

    form.opeDate = read.date(QStringLiteral("OPE_DATE"), QStringLiteral("手術日が正しくありません。"));
    const QVariant time = read.value(QStringLiteral("OPE_TIME"));
    // Only the whole minutes are read, not OPE_H and OPE_M. NULL becomes an empty field, because
    // toLongLong would turn it into "0".
    form.opeTime = time.isNull() ? QString() : QString::number(time.toLongLong());
    form.opeCd = read.code(QStringLiteral("OPE_CD"), lists.procedures,
                           QStringLiteral("手術手技が正しくありません。"), Null::IsError);
    form.doctorId = read.code(QStringLiteral("OPE_DOCTOR"), lists.doctors,
                              QStringLiteral("執刀医が正しくありません。"), Null::IsError);
    form.woundCd = read.code(QStringLiteral("WOUND_CONTAMINATION"), lists.woundClasses,
                             QStringLiteral("創分類が正しくありません。"), Null::IsError);
    form.asaCd = read.code(QStringLiteral("ASA"), lists.asaClasses, QStringLiteral("ASAが正しくありません。"),
                           Null::IsError);
    form.emergencyCd = read.code(QStringLiteral("EMERGENCY"), lists.emergencies,
                                 QStringLiteral("緊急手術が正しくありません。"), Null::IsError);
    form.endoscopeCd = read.code(QStringLiteral("ENDOSCOPE"), lists.endoscopes,
                                 QStringLiteral("内視鏡が正しくありません。"), Null::IsError);
    form.implantCd = read.code(QStringLiteral("BURIED"), lists.implants,
                               QStringLiteral("埋入物が正しくありません。"), Null::IsError);
    form.stomaCd = read.code(QStringLiteral("COLOSTOMY"), lists.stomas,
                             QStringLiteral("人工肛門造設が正しくありません。"), Null::IsError);
    // Records from before robot assistance was recorded hold nothing there.
    form.robotCd = read.code(QStringLiteral("ROBOT"), lists.robots,
                             QStringLiteral("ロボット支援が正しくありません。"), Null::IsEmptyCode);
    read.freeItems(0, lists.opeFreeLists, definitions, form.opeFree);

    // The SSI flag isn't read back: the date alone marks an infection in the form, and
    // columnValues derives the flag from it again on saving.
    form.ssiDate = read.date(QStringLiteral("SSI_DATE"), QStringLiteral("感染日が正しくありません。"));
    // The infection choices take NULL as an empty code, so a record without an infection isn't
    // reported for columns that hold nothing.
    form.siteCd = read.code(QStringLiteral("DEPTH"), lists.sites,
                            QStringLiteral("感染部位が正しくありません。"), Null::IsEmptyCode);
    form.specimenCd = read.code(QStringLiteral("SPECIMEN"), lists.specimens,
                                QStringLiteral("検体が正しくありません。"), Null::IsEmptyCode);
    const QString pathogenNumbers[] = {QStringLiteral("１"), QStringLiteral("２"), QStringLiteral("３"),
                                       QStringLiteral("４")};
    // Columns count from 1 and the array from 0: i = 2 reads VIRUS_3 into pathogenCds[2], and its
    // message says 病原体３.
    for (int i = 0; i < 4; ++i)
        form.pathogenCds[i] = read.code(
            QStringLiteral("VIRUS_%1").arg(i + 1), lists.pathogens,
            QStringLiteral("病原体%1が正しくありません。").arg(pathogenNumbers[i]), Null::IsEmptyCode);
    form.subcutaneousCd = read.code(QStringLiteral("CAUSE_SUBCUTANEOUS_ABSCESS"), lists.subcutaneousAbscesses,
                                    QStringLiteral("皮下膿瘍が正しくありません。"), Null::IsEmptyCode);
    form.anastomoticCd = read.code(QStringLiteral("CAUSE_ANASTOMOTIC_LEAKAGE"), lists.anastomoticLeakages,
                                   QStringLiteral("縫合不全が正しくありません。"), Null::IsEmptyCode);
    form.residualCd = read.code(QStringLiteral("CAUSE_RESIDUAL_ABSCESS"), lists.residualAbscesses,
                                QStringLiteral("遺残膿瘍が正しくありません。"), Null::IsEmptyCode);
    form.cause = read.text(QStringLiteral("CAUSE"));
    read.freeItems(1, lists.ssiFreeLists, definitions, form.ssiFree);

    // Taken from the row so that a later updateRecord can find it by opeNo and write JANIS_ID and
    // ORVEN_ID back unchanged; a save takes those two from the record context, not from the form.
    loaded.record = {.opeNo = read.value(QStringLiteral("OPE_NO")).toLongLong(),
                     .opeId = read.text(QStringLiteral("OPE_ID")),
                     .janisId = read.text(QStringLiteral("JANIS_ID")),
                     .orvenId = read.text(QStringLiteral("ORVEN_ID"))};
    return loaded;
}

} // namespace kovra::input_ope
