/*
 * Carries the previous generation's data into the current database in a single write. The old
 * tables are checked and counted first; then one run takes settings, code lists, free items,
 * masters and finally the surgery records, each step reading through the shared OldTableReader and
 * tallying its rows there. Most steps merge by key, while the free list choices are deleted and
 * inserted anew. A refused value leaves as Failure, whereas a cancel is caught and becomes part of
 * the outcome.
 */
#include "libs/system_setting/PreviousGenerationImport.h"

#include "base/Failure.h"
#include "db/CodeKinds.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/Passwords.h"
#include "db/PreparedStatement.h"
#include "db/Settings.h"
#include "db/Sql.h"
#include "libs/system_setting/AccessFileSource.h"
#include "libs/system_setting/OldTableReader.h"
#include "libs/system_setting/PreviousGenerationMapping.h"
#include "libs/system_setting/PreviousRecordStaging.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace kovra::system_setting {

using namespace previous_generation;

namespace {

// The user code that takeMaster() skips when it fills M_USER.
const QString kSystemUser = QStringLiteral("system");

// Widths of the M_CODE columns the import writes.
constexpr int kCodeWidth = 10;
constexpr int kCodeNameWidth = 255;
constexpr int kCodeDefWidth = 1000;
constexpr int kBunruiNameWidth = 100;
// The limit for a setting read by takeSettings(), which goes to M_SYSTEM and not to M_CODE.
constexpr int kSettingWidth = 255;

// One run of the import inside its transaction: settings, code lists, free items and masters here,
// the surgery records through their staging.
class ImportRun {
public:
    ImportRun(db::Connection& data, OldTableReader& reader)
        : m_data(data)
        , m_reader(reader)
    {}

    void run()
    {
        takeSettings();
        for (const CodeListSource& codeList : codeListSources())
            takeCodeList(codeList);
        takeFreeItemDefinitions();
        takeFreeListChoices();
        for (const MasterSource& master : masterSources())
            takeMaster(master);
        PreviousRecordStaging(m_data, m_reader).takeRecords();
    }

private:
    // Settings are merged on SYS_KBN and SYS_KEY, so running the import again overwrites them
    // instead of adding rows. Other keys of M_SYSTEM are left alone.
    void takeSettings()
    {
        const QString hospitalName = QStringLiteral("病院名");
        const QString janisId = QStringLiteral("病院ID");
        const QString orvenId = QStringLiteral("施設ｺｰﾄﾞ");
        const QString staffIdLength = QStringLiteral("職員ID桁数");
        const QString patientIdLength = QStringLiteral("患者ID桁数");
        const QString keyColumn = QStringLiteral("KEY項目");
        db::PreparedStatement store(
            m_data, db::sql::upsertInto(
                        QStringLiteral("M_SYSTEM"),
                        {QStringLiteral("SYS_KBN"), QStringLiteral("SYS_KEY"), QStringLiteral("SYS_VALUES")},
                        {QStringLiteral("SYS_KBN"), QStringLiteral("SYS_KEY")}));
        const auto set = [&](const QString& key, const QString& value) {
            store.run({1, key, value});
        };
        // The fallback stands in for a missing value only. An empty text reads as missing in the
        // source, so an old row without a 病院ID stores "99999".
        const auto orDefault = [](const QVariant& value, const QString& fallback) {
            return value.isNull() ? fallback : value.toString();
        };
        int taken = 0;
        for (const OldRow& row :
             m_reader.read(kSettingsTable, keyColumn,
                           {keyColumn, hospitalName, janisId, orvenId, staffIdLength, patientIdLength})) {
            // Comparing as text accepts the key whether the old column holds the number 1, a
            // double 1.0 or the text "1".
            if (valueText(row.key()) != QLatin1String("1"))
                continue;
            set(db::system_key::kHospitalName, row.textOrEmpty(hospitalName, kSettingWidth));
            set(db::system_key::kJanisCd,
                orDefault(row.text(janisId, kSettingWidth), QStringLiteral("99999")));
            set(db::system_key::kOrvenCd, orDefault(row.text(orvenId, kSettingWidth), QStringLiteral("999")));
            set(db::system_key::kUserCdLen, row.textOrEmpty(staffIdLength, kSettingWidth));
            set(db::system_key::kPrefCdLen, row.textOrEmpty(patientIdLength, kSettingWidth));
            ++taken;
        }
        // Without this check a table lacking that row would end the step with no hospital settings
        // and no word about it; throwing stops the whole import.
        if (taken == 0)
            throw Failure(QStringLiteral("旧データの表「%1」に [%2] が 1 の行がありません。")
                              .arg(kSettingsTable, keyColumn));
        set(db::system_key::kSearchLen, QStringLiteral("100"));
        m_reader.count(kSettingsTable, taken);
    }

    // The columns of the old list vary: a codeList field left empty means that the old table has
    // no such column.
    void takeCodeList(const CodeListSource& codeList)
    {
        QStringList needed{codeList.code, codeList.codeName, codeList.orderNo};
        for (const QString& column : {codeList.codeDef, codeList.bunruiCode, codeList.bunruiName,
                                      codeList.point, codeList.reportCd}) {
            // An empty name must not reach the reader, which would refuse the table for lacking a
            // column of that name.
            if (!column.isEmpty())
                needed << column;
        }
        // KBN_NAME is handed over in the same place as the insert-only columns of takeMaster(),
        // apart from the key columns KBN_CD and CODE.
        db::PreparedStatement store(
            m_data,
            db::sql::upsertInto(
                QStringLiteral("M_CODE"),
                {QStringLiteral("KBN_CD"), QStringLiteral("CODE"), QStringLiteral("KBN_NAME"),
                 QStringLiteral("CODE_NAME"), QStringLiteral("CODE_DEF"), QStringLiteral("BUNRUI_CODE"),
                 QStringLiteral("BUNRUI_NAME"), QStringLiteral("ORDER_NO"), QStringLiteral("POINT"),
                 QStringLiteral("REPORT_CD"), QStringLiteral("STOP_FLG")},
                {QStringLiteral("KBN_CD"), QStringLiteral("CODE")}, {QStringLiteral("KBN_NAME")}));
        // Sorted by code with equal codes in stored order, so of two rows with one code the later
        // stored one is merged last and its values stay.
        const std::vector<OldRow> rows = m_reader.readByKey(codeList.table, codeList.code, needed);
        for (const OldRow& row : rows) {
            const auto optional = [&](const QString& column, int width) {
                return column.isEmpty() ? noValue() : row.text(column, width);
            };
            // POINT is 0 when the list has no such column; where the column exists but holds no
            // value, integer() passes on no value instead of 0. Rows are stored with STOP_FLG
            // false, so importing a code again also lifts a stop set on it.
            store.run({db::kbnCd(codeList.kind), row.requiredText(codeList.code, kCodeWidth),
                       codeList.kbnName, row.text(codeList.codeName, kCodeNameWidth),
                       optional(codeList.codeDef, kCodeDefWidth), optional(codeList.bunruiCode, kCodeWidth),
                       optional(codeList.bunruiName, kBunruiNameWidth), row.integer(codeList.orderNo),
                       codeList.point.isEmpty() ? QVariant(0) : row.integer(codeList.point),
                       optional(codeList.reportCd, kCodeWidth), false});
        }
        m_reader.count(codeList.table, int(rows.size()));
    }

    // One row per item; an item without a row keeps its definition.
    void takeFreeItemDefinitions()
    {
        const QString name = QStringLiteral("項目名称");
        const QString required = QStringLiteral("必須項目");
        const QString enabled = QStringLiteral("有効");
        std::vector<OldRow> rows = m_reader.read(kFreeItemDefinitionTable, kItemType,
                                                 {kSection, kItemType, kItemSerial, name, required, enabled});
        // Holds pointers into rows, which therefore must not grow or be reordered while byCode is
        // in use; sorting the pairs leaves the rows where they are.
        std::vector<std::pair<QString, const OldRow*>> byCode;
        for (const OldRow& row : rows)
            byCode.emplace_back(freeItemCode(row).text(), &row);
        std::stable_sort(byCode.begin(), byCode.end(),
                         [](const auto& left, const auto& right) { return left.first < right.first; });
        // An UPDATE and not an upsert: an old item whose code has no definition row in M_CODE
        // changes nothing.
        db::PreparedStatement store(
            m_data,
            QStringLiteral(
                "UPDATE M_CODE SET CODE_NAME = ?, POINT = ?, STOP_FLG = ? WHERE KBN_CD = ? AND CODE = ?"));
        for (const auto& [code, row] : byCode) {
            // The old table says "enabled" and the new one "stopped", hence the negation. yesNo()
            // reads a missing value as false, so an item with nothing in 有効 ends up stopped.
            store.run({row->text(name, kCodeNameWidth), row->yesNo(required) ? 1 : 0, !row->yesNo(enabled),
                       db::kbnCd(db::CodeKind::FreeItemDefinitions), code});
        }
        // Counts the rows read, whether or not the UPDATE found a row for each.
        m_reader.count(kFreeItemDefinitionTable, int(rows.size()));
    }

    // The choices of the six list items are replaced whole.
    void takeFreeListChoices()
    {
        const QString code = QStringLiteral("項目コード");
        const QString content = QStringLiteral("項目内容");
        const QString order = QStringLiteral("表示順");
        // Serves twice: as the values bound in the DELETE, and below as the index from a kind back
        // to its place in freeListNames(). The order must stay that of freeListNames(), and the
        // number of entries must match the six placeholders.
        QVariantList kinds;
        for (const FreeListNames& names : freeListNames())
            kinds << db::kbnCd(names.kind);
        // Must come before the inserts, which are plain and would otherwise meet the existing rows
        // of the same kinds.
        m_data.exec(QStringLiteral("DELETE FROM M_CODE WHERE KBN_CD IN (?, ?, ?, ?, ?, ?)"), kinds);

        const std::vector<OldRow> rows = m_reader.readByKey(
            kFreeListChoiceTable, code, {kSection, kItemType, kItemSerial, code, content, order});
        std::vector<std::pair<int, const OldRow*>> choices;
        for (const OldRow& row : rows) {
            // Rows of other item types are passed over before listKind() is asked. A missing type
            // reads as 0 here and is passed over as well.
            if (row.integer(kItemType).toLongLong() != 2)
                continue;
            choices.emplace_back(int(kinds.indexOf(db::kbnCd(freeItemCode(row).listKind()))), &row);
        }
        // The rows arrive in code order, and the stable sort keeps that order within each list.
        // Codes 1 and 2 of the first list thus precede code 1 of the second.
        std::stable_sort(choices.begin(), choices.end(),
                         [](const auto& left, const auto& right) { return left.first < right.first; });
        db::PreparedStatement store(
            m_data,
            db::sql::insertInto(QStringLiteral("M_CODE"),
                                {QStringLiteral("KBN_CD"), QStringLiteral("KBN_NAME"), QStringLiteral("CODE"),
                                 QStringLiteral("CODE_NAME"), QStringLiteral("CODE_DEF"),
                                 QStringLiteral("BUNRUI_CODE"), QStringLiteral("BUNRUI_NAME"),
                                 QStringLiteral("ORDER_NO"), QStringLiteral("POINT"),
                                 QStringLiteral("REPORT_CD"), QStringLiteral("STOP_FLG")}));
        for (const auto& [list, row] : choices) {
            const FreeListNames& names = freeListNames()[size_t(list)];
            store.run({db::kbnCd(names.kind), names.kbnName, row->requiredText(code, kCodeWidth),
                       row->text(content, kCodeNameWidth), noValue(), QStringLiteral("100"), names.bunruiName,
                       row->integer(order), 0, noValue(), false});
        }
        // Counts the choices stored, not the rows read, since other item types were left out.
        m_reader.count(kFreeListChoiceTable, int(choices.size()));
    }

    // The first field of a master must be its key: its new column is the one the upsert merges on,
    // and its old column identifies the row in messages.
    void takeMaster(const MasterSource& master)
    {
        QStringList oldColumns;
        QStringList newColumns;
        for (const MasterField& field : master.fields) {
            oldColumns << field.oldColumn;
            newColumns << field.newColumn;
        }
        QStringList insertOnly;
        // This column is added after the mapped fields, so its value must also be the last one
        // bound for each row.
        if (!master.insertOnlyColumn.isEmpty()) {
            newColumns << master.insertOnlyColumn;
            insertOnly << master.insertOnlyColumn;
        }
        db::PreparedStatement store(
            m_data, db::sql::upsertInto(master.newTable, newColumns, {newColumns.first()}, insertOnly));
        // Read as stored rather than in key order: each row is merged by its key, so the order changes
        // nothing but which of two rows of one key is stored last, and both orders keep them as stored.
        int taken = 0;
        m_reader.scan(master.oldTable, oldColumns.first(), oldColumns, [&](OldRow&& row) {
            // Read before anything else so that a row without a key is refused rather than stored,
            // and so that the key can be compared as text even if the old column is numeric.
            const QString key =
                row.requiredText(master.fields.front().oldColumn, master.fields.front().width);
            // The built-in administrator's row is the installation's own.
            if (master.newTable == QLatin1String("M_USER") && key == kSystemUser)
                return;
            // Values follow the order of master.fields, the same order in which newColumns was
            // filled.
            QVariantList values;
            for (const MasterField& field : master.fields)
                values << masterValue(row, field);
            // A new row starts with an empty text here, not a null; a row that already exists is
            // meant to keep what it has.
            if (!insertOnly.isEmpty())
                values << emptyText();
            store.run(values);
            // Rows skipped above don't get here, so the tally leaves out the administrator, though
            // the progress count includes that row.
            ++taken;
        });
        m_reader.count(master.oldTable, taken);
    }

    // Missing values differ by kind: Text gives an empty text, Integer stays without a value, and
    // YesNo and Flag give false and 0.
    static QVariant masterValue(const OldRow& row, const MasterField& field)
    {
        switch (field.take) {
        case Take::Text:
            return row.textOrEmpty(field.oldColumn, field.width);
        case Take::Integer:
            return row.integer(field.oldColumn);
        case Take::YesNo:
            return row.yesNo(field.oldColumn);
        // The same reading as YesNo, but bound as the number 1 or 0 instead of a bool.
        case Take::Flag:
            return row.yesNo(field.oldColumn) ? 1 : 0;
        case Take::Date:
            return db::dialect::dateValue(row.dateTime(field.oldColumn).date());
        case Take::Password:
            // INT_MAX leaves the length of the old text unchecked; what goes into the new column
            // is the result of forStorage(), not the old text itself.
            return db::passwords::forStorage(row.textOrEmpty(field.oldColumn, INT_MAX));
        }
        return {};
    }

    db::Connection& m_data;
    OldTableReader& m_reader;
};

} // namespace

// Looks for the name anywhere in the path and minds the case, so "D:/old/RIVAZUVE_DB.mdb" matches
// and "rivazuve_db.mdb" doesn't.
bool isPreviousGenerationFileName(const QString& path)
{
    return path.contains(QLatin1String("RIVAZUVE_DB.mdb"));
}

// Stops at the first missing table in the order of oldTables(); extra tables in the source don't
// matter. Columns are checked later, when OldTableReader scans each table.
void requirePreviousGenerationTables(OldSource& source)
{
    const QStringList present = source.tableNames();
    for (const QString& table : oldTables()) {
        if (!present.contains(table))
            throw Failure(
                QStringLiteral("「%1」には表「%2」がありません。前の世代のデータファイルを選んでください。")
                    .arg(source.location(), table));
    }
}

PreviousGenerationOutcome importPreviousGeneration(db::Connection& data, OldSource& source,
                                                   const PreviousGenerationProgress& progress)
{
    // Must precede the reader, whose constructor counts the rows of these tables and would fail on
    // a missing one with a message that doesn't ask for another file.
    requirePreviousGenerationTables(source);
    OldTableReader reader(source, oldTables(), progress);
    PreviousGenerationOutcome outcome;
    try {
        // The entire run sits in one write() call, so a Failure or Cancelled thrown at any step
        // leaves through it. Failure isn't caught here and goes on to the caller.
        data.write([&] { ImportRun(data, reader).run(); });
    } catch (const Cancelled&) {
        // The tallies gathered so far are not handed over: a cancelled outcome has an empty taken
        // list.
        outcome.cancelled = true;
        return outcome;
    }
    outcome.taken = reader.taken();
    return outcome;
}

} // namespace kovra::system_setting
