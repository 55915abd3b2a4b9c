#include "libs/system_setting/PreviousGenerationImport.h"

#include "base/Failure.h"
#include "db/CodeKinds.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/OpeColumns.h"
#include "db/Passwords.h"
#include "db/PreparedStatement.h"
#include "db/Settings.h"
#include "db/Sql.h"
#include "libs/system_setting/OldAccessSource.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace kovra::system_setting {

namespace {

// Rows read between two progress reports.
constexpr qint64 kProgressEvery = 500;

const QString kSettingsTable = QStringLiteral("M_ｺﾝﾄﾛｰﾙ");
const QString kFreeItemDefinitionTable = QStringLiteral("S_任意項目");
const QString kFreeListChoiceTable = QStringLiteral("M_任意項目");
const QString kRecordTable = QStringLiteral("T_ﾒｲﾝ");
const QString kRecordWardTable = QStringLiteral("T_病棟");
const QString kRecordFreeItemTable = QStringLiteral("T_任意項目");
const QString kRegistrationNo = QStringLiteral("登録番号");
const QString kSection = QStringLiteral("情報区分");
const QString kItemType = QStringLiteral("項目区分");
const QString kItemSerial = QStringLiteral("項目連番");

const QString kSystemUser = QStringLiteral("system");

// The temporary tables the surgery records are staged in, and the old record number that joins them.
const QString kStagedRecords = QStringLiteral("PREVIOUS_RECORD");
const QString kStagedWards = QStringLiteral("PREVIOUS_RECORD_WARD");
const QString kStagedFreeItems = QStringLiteral("PREVIOUS_RECORD_FREE_ITEM");
const QString kStagedNumber = QStringLiteral("NUMBER");

// Widths of the M_CODE columns the import writes.
constexpr int kCodeWidth = 10;
constexpr int kCodeNameWidth = 255;
constexpr int kCodeDefWidth = 1000;
constexpr int kBunruiNameWidth = 100;
constexpr int kSettingWidth = 255;

struct Cancelled {};

QVariant noValue()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// An empty text that binds as '' (a null QString binds as no value).
QString emptyText()
{
    return QStringLiteral("");
}

bool isNumber(const QVariant& value)
{
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double;
}

// Orders keys as the old database did: numbers by value, anything else by its text; no value first.
bool keyBefore(const QVariant& left, const QVariant& right)
{
    if (!left.isValid() || !right.isValid())
        return !left.isValid() && right.isValid();
    if (isNumber(left) && isNumber(right))
        return left.toDouble() < right.toDouble();
    return valueText(left) < valueText(right);
}

// What one old table looks like: where each column sits.
struct TableShape {
    QString table;
    QString keyColumn;
    QHash<QString, int> positions;
};

// One row of an old table, its values read as the new columns need them. Every refusal names the
// table, the row's key and the column.
class OldRow {
public:
    OldRow(std::shared_ptr<const TableShape> shape, QVariantList values)
        : m_shape(std::move(shape))
        , m_values(std::move(values))
    {}

    QVariant value(const QString& column) const { return m_values.at(m_shape->positions.value(column)); }
    QVariant key() const { return value(m_shape->keyColumn); }

    // No value, or a text of at most `width` characters; a whole number reads as its digits.
    QVariant text(const QString& column, int width) const
    {
        const QVariant found = value(column);
        if (!found.isValid())
            return noValue();
        if (found.typeId() != QMetaType::QString && !(isNumber(found) && isWhole(found)))
            refuse(column, QStringLiteral("型の違う値「%1」").arg(valueText(found)));
        const QString text = valueText(found);
        if (text.size() > width)
            refuse(column, QStringLiteral("%1 文字を超える値「%2」").arg(width).arg(text));
        return text;
    }
    QString textOrEmpty(const QString& column, int width) const
    {
        const QVariant found = text(column, width);
        return found.isNull() ? emptyText() : found.toString();
    }
    QString requiredText(const QString& column, int width) const
    {
        const QVariant found = text(column, width);
        if (found.isNull())
            refuse(column, QStringLiteral("値が無い行"));
        return found.toString();
    }

    // No value or a whole number; a text of digits and a yes/no value (1 or 0) are taken too.
    QVariant integer(const QString& column) const
    {
        const QVariant found = value(column);
        if (!found.isValid())
            return noValue();
        switch (found.typeId()) {
        case QMetaType::Bool:
            return found.toBool() ? 1 : 0;
        case QMetaType::LongLong:
            return found;
        case QMetaType::Double:
            if (isWhole(found))
                return QVariant(qlonglong(found.toDouble()));
            break;
        case QMetaType::QString: {
            bool whole = false;
            const qlonglong number = found.toString().trimmed().toLongLong(&whole);
            if (whole)
                return QVariant(number);
            break;
        }
        default:
            break;
        }
        refuse(column, QStringLiteral("整数ではない値「%1」").arg(valueText(found)));
    }

    // A yes/no value; a number is true unless 0 (Access stores true as -1); no value is false.
    bool yesNo(const QString& column) const
    {
        const QVariant found = value(column);
        if (!found.isValid())
            return false;
        if (found.typeId() == QMetaType::Bool)
            return found.toBool();
        if (!isNumber(found))
            refuse(column, QStringLiteral("はい／いいえではない値「%1」").arg(valueText(found)));
        return found.toDouble() != 0;
    }

    // An invalid date-time for no value.
    QDateTime dateTime(const QString& column) const
    {
        const QVariant found = value(column);
        if (!found.isValid())
            return {};
        if (found.typeId() != QMetaType::QDateTime || !found.toDateTime().isValid())
            refuse(column, QStringLiteral("日付ではない値「%1」").arg(valueText(found)));
        return found.toDateTime();
    }

    [[noreturn]] void refuse(const QString& column, const QString& what) const
    {
        throw Failure(QStringLiteral("旧データの表「%1」の [%2] %3 の行、列 [%4]: %5は取り込めません。")
                          .arg(m_shape->table, m_shape->keyColumn, valueText(key()), column, what));
    }

private:
    static bool isWhole(const QVariant& number) { return number.toDouble() == std::trunc(number.toDouble()); }

    std::shared_ptr<const TableShape> m_shape;
    QVariantList m_values;
};

// The new code "xyz" of a free item in the old file's addressing: x the section, y 1 list, 2 check,
// 3 text (the old item type 2, 3, 1), z the serial.
QString freeItemCode(const OldRow& row)
{
    const QVariant section = row.integer(kSection);
    const QVariant type = row.integer(kItemType);
    const QVariant serial = row.integer(kItemSerial);
    static const QHash<qlonglong, int> kTypeDigit = {{2, 1}, {3, 2}, {1, 3}};
    const bool addressed = (section.toLongLong() == 1 || section.toLongLong() == 2) &&
                           kTypeDigit.contains(type.toLongLong()) && serial.toLongLong() >= 1 &&
                           serial.toLongLong() <= 3;
    if (!addressed)
        row.refuse(kItemType, QStringLiteral("項目の指定が正しくない値（%1 %2、%3 %4、%5 %6）")
                                  .arg(kSection, valueText(section), kItemType, valueText(type), kItemSerial,
                                       valueText(serial)));
    return QStringLiteral("%1%2%3")
        .arg(section.toLongLong())
        .arg(kTypeDigit.value(type.toLongLong()))
        .arg(serial.toLongLong());
}

// Position 0 … 17 of a free item code "111" … "233".
int freeItemIndex(const QString& code)
{
    return (code[0].digitValue() - 1) * 9 + (code[1].digitValue() - 1) * 3 + code[2].digitValue() - 1;
}

// A code list of the old file and the M_CODE fields its columns fill; an empty column name leaves
// the field without a value (POINT: 0).
struct CodeListSource {
    QString table;
    db::CodeKind kind;
    QString kbnName;
    QString code;
    QString codeName;
    QString codeDef;
    QString bunruiCode;
    QString bunruiName;
    QString orderNo;
    QString point;
    QString reportCd;
};

const std::vector<CodeListSource>& codeListSources()
{
    using db::CodeKind;
    const QString content = QStringLiteral("内容");
    const QString order = QStringLiteral("順序");
    const QString displayOrder = QStringLiteral("表示順");
    const QString point = QStringLiteral("ﾎﾟｲﾝﾄ");
    const QString reportCode = QStringLiteral("厚労省コード");
    static const std::vector<CodeListSource> sources = {
        {QStringLiteral("M_ASA"),
         CodeKind::Asa,
         QStringLiteral("ASA"),
         QStringLiteral("ASA分類"),
         content,
         {},
         {},
         {},
         QStringLiteral("ASA分類"),
         point,
         reportCode},
        {QStringLiteral("M_遺残膿瘍"),
         CodeKind::ResidualAbscess,
         QStringLiteral("遺残膿瘍"),
         QStringLiteral("遺残膿瘍ｺｰﾄﾞ"),
         content,
         {},
         {},
         {},
         order,
         {},
         {}},
        {QStringLiteral("M_緊急"),
         CodeKind::Emergency,
         QStringLiteral("緊急"),
         QStringLiteral("緊急ｺｰﾄﾞ"),
         content,
         {},
         {},
         {},
         order,
         {},
         {}},
        {QStringLiteral("M_手術部位感染"),
         CodeKind::InfectionSite,
         QStringLiteral("感染部位"),
         QStringLiteral("手術部位感染ｺｰﾄﾞ"),
         content,
         {},
         QStringLiteral("分類ｺｰﾄﾞ"),
         QStringLiteral("分類"),
         displayOrder,
         {},
         {}},
        {QStringLiteral("M_人工肛門"),
         CodeKind::Stoma,
         QStringLiteral("人工肛門"),
         QStringLiteral("人工肛門ｺｰﾄﾞ"),
         content,
         {},
         {},
         {},
         order,
         {},
         {}},
        {QStringLiteral("M_性別"),
         CodeKind::Sex,
         QStringLiteral("性別"),
         QStringLiteral("性別ｺｰﾄﾞ"),
         QStringLiteral("性"),
         {},
         {},
         {},
         displayOrder,
         {},
         {}},
        {QStringLiteral("M_創汚染"),
         CodeKind::WoundClass,
         QStringLiteral("創汚染"),
         QStringLiteral("創汚染ｺｰﾄﾞ"),
         content,
         QStringLiteral("定義"),
         {},
         {},
         QStringLiteral("創汚染ｺｰﾄﾞ"),
         point,
         reportCode},
        {QStringLiteral("M_内視鏡"),
         CodeKind::Endoscope,
         QStringLiteral("内視鏡"),
         QStringLiteral("内視鏡ｺｰﾄﾞ"),
         content,
         {},
         {},
         {},
         order,
         {},
         {}},
        {QStringLiteral("M_皮下膿瘍"),
         CodeKind::SubcutaneousAbscess,
         QStringLiteral("皮下膿瘍"),
         QStringLiteral("皮下膿瘍ｺｰﾄﾞ"),
         content,
         {},
         {},
         {},
         order,
         {},
         {}},
        {QStringLiteral("M_縫合不全"),
         CodeKind::AnastomoticLeakage,
         QStringLiteral("縫合不全"),
         QStringLiteral("縫合不全ｺｰﾄﾞ"),
         content,
         {},
         {},
         {},
         order,
         {},
         {}},
        {QStringLiteral("M_埋入物"),
         CodeKind::Implant,
         QStringLiteral("埋入物"),
         QStringLiteral("埋入ｺｰﾄﾞ"),
         content,
         {},
         {},
         {},
         order,
         {},
         {}},
    };
    return sources;
}

// The names that the choices of each free list item get, in the order of db::freeListKind.
struct FreeListNames {
    db::CodeKind kind;
    QString kbnName;
    QString bunruiName;
};

const std::vector<FreeListNames>& freeListNames()
{
    using db::CodeKind;
    static const std::vector<FreeListNames> names = {
        {CodeKind::OperationFreeList1, QStringLiteral("【手術】リスト１（画面表示）"),
         QStringLiteral("【手術情報】任意リスト１内容")},
        {CodeKind::OperationFreeList2, QStringLiteral("【手術】リスト２（画面表示）"),
         QStringLiteral("【手術情報】任意リスト２内容")},
        {CodeKind::OperationFreeList3, QStringLiteral("【手術】リスト３（画面表示）"),
         QStringLiteral("【手術情報】任意リスト３内容")},
        {CodeKind::InfectionFreeList1, QStringLiteral("【感染】リスト１（画面表示）"),
         QStringLiteral("【感染情報】任意リスト１内容")},
        {CodeKind::InfectionFreeList2, QStringLiteral("【感染】リスト２（画面表示）"),
         QStringLiteral("【感染情報】任意リスト２内容")},
        {CodeKind::InfectionFreeList3, QStringLiteral("【感染】リスト３（画面表示）"),
         QStringLiteral("【感染情報】任意リスト３内容")},
    };
    return names;
}

// How a master column takes its old value.
enum class Take {
    Text,     // no value becomes the empty text
    Integer,  // no value stays none
    YesNo,    // no value is false
    Flag,     // a yes/no value stored as 1 or 0
    Date,     // no value stays none
    Password, // stored as its hash; no value becomes the empty text, which matches no password
};

struct MasterField {
    QString oldColumn;
    QString newColumn;
    Take take = Take::Text;
    int width = 0; // characters of a Text column
};

// An old master and the new table it is merged into by its first field, the key.
struct MasterSource {
    QString oldTable;
    QString newTable;
    std::vector<MasterField> fields;
    QString insertOnlyColumn; // the empty text in a new row; an existing row keeps its value
};

const std::vector<MasterSource>& masterSources()
{
    static const std::vector<MasterSource> sources = {
        {QStringLiteral("M_患者"),
         QStringLiteral("M_PREF"),
         {{QStringLiteral("患者ｺｰﾄﾞ"), QStringLiteral("PREF_CD"), Take::Text, 10},
          {QStringLiteral("患者名"), QStringLiteral("PREF_NAME"), Take::Text, 100},
          {QStringLiteral("患者名（ｶﾅ）"), QStringLiteral("PREF_KANA"), Take::Text, 100},
          {QStringLiteral("生年月日"), QStringLiteral("BIRTH_YMD"), Take::Date},
          {QStringLiteral("性別"), QStringLiteral("SEX_CD"), Take::Text, 10}},
         {}},
        {QStringLiteral("M_病棟"),
         QStringLiteral("M_WARD"),
         {{QStringLiteral("病棟ID"), QStringLiteral("WARD_CD"), Take::Text, 10},
          {QStringLiteral("病棟名"), QStringLiteral("WARD_NAME"), Take::Text, 100},
          {QStringLiteral("病棟FLG"), QStringLiteral("WARD_FLG"), Take::YesNo},
          {QStringLiteral("表示順"), QStringLiteral("WARD_ORDER"), Take::Integer}},
         {}},
        {QStringLiteral("M_菌名"),
         QStringLiteral("M_VIRUS"),
         {{QStringLiteral("コード"), QStringLiteral("VIRUS_CODE"), Take::Text, 10},
          {QStringLiteral("名前"), QStringLiteral("VIRUS_NAME"), Take::Text, 255},
          {QStringLiteral("表示順"), QStringLiteral("VIRUS_ORDER"), Take::Integer},
          {QStringLiteral("JANIS有無"), QStringLiteral("JANIS"), Take::Flag}},
         {}},
        {QStringLiteral("M_職員"),
         QStringLiteral("M_USER"),
         {{QStringLiteral("社員ID"), QStringLiteral("USER_ID"), Take::Text, 10},
          {QStringLiteral("氏名漢字"), QStringLiteral("USER_NAME"), Take::Text, 100},
          {QStringLiteral("氏名ｶﾅ"), QStringLiteral("USER_KANA"), Take::Text, 100},
          {QStringLiteral("職種"), QStringLiteral("JOB"), Take::Text, 50},
          {QStringLiteral("入力制限"), QStringLiteral("AUTHORITY_INPUT"), Take::YesNo},
          {QStringLiteral("統計制限"), QStringLiteral("AUTHORITY_STATICTICS"), Take::YesNo},
          {QStringLiteral("エクスポート制限"), QStringLiteral("AUTHORITY_EXPORT"), Take::YesNo},
          {QStringLiteral("マスタ制限"), QStringLiteral("AUTHORITY_MASTER"), Take::YesNo},
          {QStringLiteral("所属"), QStringLiteral("AFFILIATION"), Take::Text, 100},
          {QStringLiteral("在籍"), QStringLiteral("ENROLLMENT"), Take::YesNo},
          {QStringLiteral("ﾊﾟｽﾜｰﾄﾞ"), QStringLiteral("PASS_WORD"), Take::Password}},
         {}},
        {QStringLiteral("M_術式"),
         QStringLiteral("M_OPE"),
         {{QStringLiteral("術式ｺｰﾄﾞ"), QStringLiteral("OPE_CD"), Take::Text, 10},
          {QStringLiteral("手術手技"), QStringLiteral("OPE_NAME"), Take::Text, 100},
          {QStringLiteral("説明"), QStringLiteral("OPE_DEF"), Take::Text, 1000},
          {QStringLiteral("表示順"), QStringLiteral("ORDER_NO"), Take::Integer},
          {QStringLiteral("有効"), QStringLiteral("ENT_FLG"), Take::YesNo},
          {QStringLiteral("人工肛門有無"), QStringLiteral("COLOSTOMY_FLG"), Take::YesNo}},
         QStringLiteral("OPE_KBN")},
    };
    return sources;
}

// The T_OPE columns that take an old column of T_ﾒｲﾝ as it is, by the kind OpeColumns gives them.
const QHash<QString, QString>& recordColumnSources()
{
    static const QHash<QString, QString> sources = {
        {QStringLiteral("PREF_CD"), QStringLiteral("患者ｺｰﾄﾞ")},
        {QStringLiteral("HOSPITALIZATION_DATE"), QStringLiteral("入院日")},
        {QStringLiteral("OPE_DATE"), QStringLiteral("手術日")},
        {QStringLiteral("OPE_CD"), QStringLiteral("術式ｺｰﾄﾞ")},
        {QStringLiteral("OPE_DOCTOR"), QStringLiteral("手術医ｺｰﾄﾞ")},
        {QStringLiteral("OPE_H"), QStringLiteral("手術時間")},
        {QStringLiteral("OPE_M"), QStringLiteral("手術分")},
        {QStringLiteral("WOUND_CONTAMINATION"), QStringLiteral("創汚染ｺｰﾄﾞ")},
        {QStringLiteral("ASA"), QStringLiteral("ASA分類")},
        {QStringLiteral("EMERGENCY"), QStringLiteral("緊急手術")},
        {QStringLiteral("ENDOSCOPE"), QStringLiteral("内視鏡的手技")},
        {QStringLiteral("BURIED"), QStringLiteral("埋入物")},
        {QStringLiteral("COLOSTOMY"), QStringLiteral("人工肛門")},
        {QStringLiteral("SSI_DATE"), QStringLiteral("手術部位の感染日")},
        {QStringLiteral("DEPTH"), QStringLiteral("感染ｺｰﾄﾞ")},
        {QStringLiteral("SPECIMEN"), QStringLiteral("検体")},
        {QStringLiteral("VIRUS_1"), QStringLiteral("起炎菌ｺｰﾄﾞ")},
        {QStringLiteral("VIRUS_2"), QStringLiteral("起炎菌ｺｰﾄﾞ2")},
        {QStringLiteral("VIRUS_3"), QStringLiteral("起炎菌ｺｰﾄﾞ3")},
        {QStringLiteral("VIRUS_4"), QStringLiteral("起炎菌ｺｰﾄﾞ4")},
        {QStringLiteral("CAUSE"), QStringLiteral("SSI推定原因")},
        {QStringLiteral("CAUSE_SUBCUTANEOUS_ABSCESS"), QStringLiteral("SSI推定原因（皮下膿瘍）")},
        {QStringLiteral("CAUSE_ANASTOMOTIC_LEAKAGE"), QStringLiteral("SSI推定原因（縫合不全）")},
        {QStringLiteral("CAUSE_RESIDUAL_ABSCESS"), QStringLiteral("SSI推定原因（遺残膿瘍）")},
        {QStringLiteral("DISCHARGE_DATE"), QStringLiteral("退院日")},
        {QStringLiteral("JANIS_ID"), QStringLiteral("病院ID")},
        {QStringLiteral("ORVEN_ID"), QStringLiteral("施設ｺｰﾄﾞ")},
        {QStringLiteral("INPUT_DATE"), QStringLiteral("登録日")},
        {QStringLiteral("OPE_ID_YY"), QStringLiteral("管理ID-登録年")},
        {QStringLiteral("OPE_ID_MM"), QStringLiteral("管理ID-登録月")},
        {QStringLiteral("OPE_ID_SERIAL"), QStringLiteral("管理ID-ｼﾘｱﾙ番号")},
        {QStringLiteral("OPE_ID"), QStringLiteral("管理ID下9桁")},
    };
    return sources;
}

const QStringList& oldTables()
{
    static const QStringList tables = [] {
        QStringList names{kSettingsTable};
        for (const CodeListSource& source : codeListSources())
            names << source.table;
        names << kFreeItemDefinitionTable << kFreeListChoiceTable;
        for (const MasterSource& source : masterSources())
            names << source.oldTable;
        names << kRecordTable << kRecordWardTable << kRecordFreeItemTable;
        return names;
    }();
    return tables;
}

// One run of the import: reads the old tables, counts what it takes and reports progress.
class ImportRun {
public:
    ImportRun(db::Connection& data, OldSource& source, const PreviousGenerationProgress& progress)
        : m_data(data)
        , m_source(source)
        , m_progress(progress)
    {
        for (const QString& table : oldTables())
            m_total += m_source.rowCount(table);
    }

    void run()
    {
        takeSettings();
        for (const CodeListSource& codeList : codeListSources())
            takeCodeList(codeList);
        takeFreeItemDefinitions();
        takeFreeListChoices();
        for (const MasterSource& master : masterSources())
            takeMaster(master);
        takeRecords();
    }

    const QList<TakenRows>& taken() const { return m_taken; }

private:
    // Calls `take` with every row of `table` in stored order, after checking that it has the `needed`
    // columns; returns the number of rows.
    int scan(const QString& table, const QString& keyColumn, const QStringList& needed,
             const std::function<void(OldRow&& row)>& take)
    {
        auto shape = std::make_shared<TableShape>();
        shape->table = table;
        shape->keyColumn = keyColumn;
        const QStringList columns = m_source.columnNames(table);
        for (int i = 0; i < columns.size(); ++i)
            shape->positions.insert(columns[i], i);
        for (const QString& column : needed) {
            if (!shape->positions.contains(column))
                throw Failure(
                    QStringLiteral("旧データの表「%1」に列 [%2] がありません。").arg(table, column));
        }
        int rows = 0;
        m_source.readRows(table, [&](const QVariantList& values) {
            take(OldRow(shape, values));
            ++rows;
            if (++m_done % kProgressEvery == 0)
                report();
        });
        report();
        return rows;
    }

    // The rows of `table` kept, in stored order.
    std::vector<OldRow> read(const QString& table, const QString& keyColumn, const QStringList& needed)
    {
        std::vector<OldRow> rows;
        scan(table, keyColumn, needed, [&](OldRow&& row) { rows.push_back(std::move(row)); });
        return rows;
    }

    // The same in order of the key column.
    std::vector<OldRow> readByKey(const QString& table, const QString& keyColumn, const QStringList& needed)
    {
        std::vector<OldRow> rows = read(table, keyColumn, needed);
        std::stable_sort(rows.begin(), rows.end(), [](const OldRow& left, const OldRow& right) {
            return keyBefore(left.key(), right.key());
        });
        return rows;
    }

    void report()
    {
        if (m_progress && !m_progress(m_done, m_total))
            throw Cancelled{};
    }

    void count(const QString& table, int rows) { m_taken.append({table, rows}); }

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
        const auto orDefault = [](const QVariant& value, const QString& fallback) {
            return value.isNull() ? fallback : value.toString();
        };
        int taken = 0;
        for (const OldRow& row :
             read(kSettingsTable, keyColumn,
                  {keyColumn, hospitalName, janisId, orvenId, staffIdLength, patientIdLength})) {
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
        if (taken == 0)
            throw Failure(QStringLiteral("旧データの表「%1」に [%2] が 1 の行がありません。")
                              .arg(kSettingsTable, keyColumn));
        set(db::system_key::kSearchLen, QStringLiteral("100"));
        count(kSettingsTable, taken);
    }

    void takeCodeList(const CodeListSource& codeList)
    {
        QStringList needed{codeList.code, codeList.codeName, codeList.orderNo};
        for (const QString& column : {codeList.codeDef, codeList.bunruiCode, codeList.bunruiName,
                                      codeList.point, codeList.reportCd}) {
            if (!column.isEmpty())
                needed << column;
        }
        db::PreparedStatement store(
            m_data,
            db::sql::upsertInto(
                QStringLiteral("M_CODE"),
                {QStringLiteral("KBN_CD"), QStringLiteral("CODE"), QStringLiteral("KBN_NAME"),
                 QStringLiteral("CODE_NAME"), QStringLiteral("CODE_DEF"), QStringLiteral("BUNRUI_CODE"),
                 QStringLiteral("BUNRUI_NAME"), QStringLiteral("ORDER_NO"), QStringLiteral("POINT"),
                 QStringLiteral("REPORT_CD"), QStringLiteral("STOP_FLG")},
                {QStringLiteral("KBN_CD"), QStringLiteral("CODE")}, {QStringLiteral("KBN_NAME")}));
        const std::vector<OldRow> rows = readByKey(codeList.table, codeList.code, needed);
        for (const OldRow& row : rows) {
            const auto optional = [&](const QString& column, int width) {
                return column.isEmpty() ? noValue() : row.text(column, width);
            };
            store.run({db::kbnCd(codeList.kind), row.requiredText(codeList.code, kCodeWidth),
                       codeList.kbnName, row.text(codeList.codeName, kCodeNameWidth),
                       optional(codeList.codeDef, kCodeDefWidth), optional(codeList.bunruiCode, kCodeWidth),
                       optional(codeList.bunruiName, kBunruiNameWidth), row.integer(codeList.orderNo),
                       codeList.point.isEmpty() ? QVariant(0) : row.integer(codeList.point),
                       optional(codeList.reportCd, kCodeWidth), false});
        }
        count(codeList.table, int(rows.size()));
    }

    // One row per item; an item without a row keeps its definition.
    void takeFreeItemDefinitions()
    {
        const QString name = QStringLiteral("項目名称");
        const QString required = QStringLiteral("必須項目");
        const QString enabled = QStringLiteral("有効");
        std::vector<OldRow> rows = read(kFreeItemDefinitionTable, kItemType,
                                        {kSection, kItemType, kItemSerial, name, required, enabled});
        std::vector<std::pair<QString, const OldRow*>> byCode;
        for (const OldRow& row : rows)
            byCode.emplace_back(freeItemCode(row), &row);
        std::stable_sort(byCode.begin(), byCode.end(),
                         [](const auto& left, const auto& right) { return left.first < right.first; });
        db::PreparedStatement store(
            m_data,
            QStringLiteral(
                "UPDATE M_CODE SET CODE_NAME = ?, POINT = ?, STOP_FLG = ? WHERE KBN_CD = ? AND CODE = ?"));
        for (const auto& [code, row] : byCode) {
            store.run({row->text(name, kCodeNameWidth), row->yesNo(required) ? 1 : 0, !row->yesNo(enabled),
                       db::kbnCd(db::CodeKind::FreeItemDefinitions), code});
        }
        count(kFreeItemDefinitionTable, int(rows.size()));
    }

    // The choices of the six list items are replaced whole.
    void takeFreeListChoices()
    {
        const QString code = QStringLiteral("項目コード");
        const QString content = QStringLiteral("項目内容");
        const QString order = QStringLiteral("表示順");
        QVariantList kinds;
        for (const FreeListNames& names : freeListNames())
            kinds << db::kbnCd(names.kind);
        m_data.exec(QStringLiteral("DELETE FROM M_CODE WHERE KBN_CD IN (?, ?, ?, ?, ?, ?)"), kinds);

        const std::vector<OldRow> rows =
            readByKey(kFreeListChoiceTable, code, {kSection, kItemType, kItemSerial, code, content, order});
        std::vector<std::pair<int, const OldRow*>> choices;
        for (const OldRow& row : rows) {
            if (row.integer(kItemType).toLongLong() != 2)
                continue;
            const QString itemCode = freeItemCode(row);
            choices.emplace_back(
                int(kinds.indexOf(100 * itemCode[0].digitValue() + 10 + itemCode[2].digitValue())), &row);
        }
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
        count(kFreeListChoiceTable, int(choices.size()));
    }

    void takeMaster(const MasterSource& master)
    {
        QStringList oldColumns;
        QStringList newColumns;
        for (const MasterField& field : master.fields) {
            oldColumns << field.oldColumn;
            newColumns << field.newColumn;
        }
        QStringList insertOnly;
        if (!master.insertOnlyColumn.isEmpty()) {
            newColumns << master.insertOnlyColumn;
            insertOnly << master.insertOnlyColumn;
        }
        db::PreparedStatement store(
            m_data, db::sql::upsertInto(master.newTable, newColumns, {newColumns.first()}, insertOnly));
        // Read as stored rather than in key order: each row is merged by its key, so the order changes
        // nothing but which of two rows of one key is stored last, and both orders keep them as stored.
        int taken = 0;
        scan(master.oldTable, oldColumns.first(), oldColumns, [&](OldRow&& row) {
            const QString key =
                row.requiredText(master.fields.front().oldColumn, master.fields.front().width);
            // The built-in administrator's row is the installation's own.
            if (master.newTable == QLatin1String("M_USER") && key == kSystemUser)
                return;
            QVariantList values;
            for (const MasterField& field : master.fields)
                values << masterValue(row, field);
            if (!insertOnly.isEmpty())
                values << emptyText();
            store.run(values);
            ++taken;
        });
        count(master.oldTable, taken);
    }

    static QVariant masterValue(const OldRow& row, const MasterField& field)
    {
        switch (field.take) {
        case Take::Text:
            return row.textOrEmpty(field.oldColumn, field.width);
        case Take::Integer:
            return row.integer(field.oldColumn);
        case Take::YesNo:
            return row.yesNo(field.oldColumn);
        case Take::Flag:
            return row.yesNo(field.oldColumn) ? 1 : 0;
        case Take::Date:
            return db::dialect::dateValue(row.dateTime(field.oldColumn).date());
        case Take::Password: {
            const QString plain = row.textOrEmpty(field.oldColumn, INT_MAX);
            return plain.isEmpty() ? plain : db::passwords::hash(plain);
        }
        }
        return {};
    }

    // The old records and their ward and free item rows are staged in temporary tables of the data
    // connection, which the engine keeps on disk beyond a small cache, and joined there: memory stays
    // the same however many records the old file holds.

    // The ward of each old record: the last T_病棟 row of its number.
    void stageWards()
    {
        const QString ward = QStringLiteral("病棟ID");
        const int width = db::ope_columns::named(u"WARD_CD").length;
        m_data.exec(
            QStringLiteral("CREATE TEMP TABLE %1 (NUMBER TEXT PRIMARY KEY, WARD_CD TEXT)").arg(kStagedWards));
        db::PreparedStatement stage(
            m_data,
            db::sql::upsertInto(kStagedWards, {kStagedNumber, QStringLiteral("WARD_CD")}, {kStagedNumber}));
        const int rows = scan(kRecordWardTable, kRegistrationNo, {kRegistrationNo, ward}, [&](OldRow&& row) {
            stage.run({valueText(row.key()), row.textOrEmpty(ward, width)});
        });
        count(kRecordWardTable, rows);
    }

    // The free item contents of each old record, one column per item: the last row of each item; an
    // empty content is the empty text, an item without a row has no value.
    void stageFreeItems()
    {
        const QString content = QStringLiteral("入力内容");
        QStringList columns;
        std::vector<const db::OpeColumn*> items;
        for (const db::OpeColumn& column : db::ope_columns::all()) {
            if (column.name.startsWith(QLatin1String("UNIQUE_"))) {
                columns << column.name + QStringLiteral(" TEXT");
                items.push_back(&column);
            }
        }
        m_data.exec(QStringLiteral("CREATE TEMP TABLE %1 (NUMBER TEXT PRIMARY KEY, %2)")
                        .arg(kStagedFreeItems, columns.join(QStringLiteral(", "))));
        std::vector<db::PreparedStatement> stages;
        for (const db::OpeColumn* item : items)
            stages.emplace_back(
                m_data, db::sql::upsertInto(kStagedFreeItems, {kStagedNumber, item->name}, {kStagedNumber}));
        const QStringList needed{kRegistrationNo, kSection, kItemType, kItemSerial, content};
        const int rows = scan(kRecordFreeItemTable, kRegistrationNo, needed, [&](OldRow&& row) {
            const QString code = freeItemCode(row);
            const size_t item = size_t(freeItemIndex(code));
            QString value = row.textOrEmpty(content, INT_MAX);
            if (code[1] == u'2' && value == QLatin1String("-1"))
                value = db::ope_columns::kChecked;
            const int width = items[item]->length;
            if (value.size() > width)
                row.refuse(content, QStringLiteral("%1 文字を超える値「%2」").arg(width).arg(value));
            stages[item].run({valueText(row.key()), value});
        });
        count(kRecordFreeItemTable, rows);
    }

    // The old records with their values as T_OPE takes them, the ward and free items aside, and what
    // orders them: the key (no value first, then numbers by value, then texts) and the stored order.
    void stageRecords(const QStringList& columns)
    {
        QStringList needed{kRegistrationNo};
        QStringList staged{QStringLiteral("KEY_KIND"), QStringLiteral("KEY_NUMBER"),
                           QStringLiteral("KEY_TEXT"), QStringLiteral("SEQ"), kStagedNumber};
        std::vector<const db::OpeColumn*> taken;
        for (const QString& name : columns) {
            if (recordColumnSources().contains(name))
                needed << recordColumnSources().value(name);
            if (isJoined(name))
                continue;
            staged << name;
            taken.push_back(&db::ope_columns::named(name));
        }
        // Columns without a type keep each value as it is bound.
        m_data.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)")
                        .arg(kStagedRecords, staged.join(QStringLiteral(", "))));
        db::PreparedStatement stage(m_data, db::sql::insertInto(kStagedRecords, staged));
        qint64 sequence = 0;
        QVariantList values;
        const int rows = scan(kRecordTable, kRegistrationNo, needed, [&](OldRow&& row) {
            const QVariant key = row.key();
            const bool isNumber = key.typeId() == QMetaType::LongLong || key.typeId() == QMetaType::Double;
            values.clear();
            values << (!key.isValid() ? 0
                       : isNumber     ? 1
                                      : 2)
                   << (isNumber ? key : QVariant()) << (isNumber ? QVariant() : QVariant(valueText(key)))
                   << ++sequence << valueText(key);
            for (const db::OpeColumn* column : taken)
                values << recordValue(row, *column);
            stage.run(values);
        });
        count(kRecordTable, rows);
    }

    // Ward and free items come from their own staged tables.
    static bool isJoined(const QString& column)
    {
        return column == QLatin1String("WARD_CD") || column.startsWith(QLatin1String("UNIQUE_"));
    }

    void takeRecords()
    {
        stageWards();
        stageFreeItems();
        QStringList columns;
        for (const db::OpeColumn& column : db::ope_columns::all()) {
            // The number is drawn by the table's counter; robot assistance postdates the old file.
            if (column.name != QLatin1String("OPE_NO") && column.name != QLatin1String("ROBOT"))
                columns << column.name;
        }
        stageRecords(columns);

        QStringList selected;
        for (const QString& name : columns) {
            if (name == QLatin1String("WARD_CD"))
                selected << QStringLiteral("COALESCE(w.WARD_CD, '')");
            else if (name.startsWith(QLatin1String("UNIQUE_")))
                selected << QStringLiteral("COALESCE(f.%1, %2)")
                                .arg(name, db::ope_columns::emptyLiteral(db::ope_columns::named(name)));
            else
                selected << QStringLiteral("r.") + name;
        }
        m_data.exec(QStringLiteral("DELETE FROM T_OPE"));
        m_data.exec(db::dialect::restartKeyNumbering(), {QStringLiteral("T_OPE")});
        // Rows are numbered in the order they are inserted.
        m_data.exec(
            QStringLiteral("INSERT INTO T_OPE (%1) SELECT %2 FROM %3 r LEFT JOIN %4 w ON w.NUMBER = r.NUMBER"
                           " LEFT JOIN %5 f ON f.NUMBER = r.NUMBER"
                           " ORDER BY r.KEY_KIND, r.KEY_NUMBER, r.KEY_TEXT, r.SEQ")
                .arg(columns.join(QStringLiteral(", ")), selected.join(QStringLiteral(", ")), kStagedRecords,
                     kStagedWards, kStagedFreeItems));
        for (const QString& staged : {kStagedRecords, kStagedWards, kStagedFreeItems})
            m_data.exec(QStringLiteral("DROP TABLE ") + staged);
        report();
    }

    static QVariant recordValue(const OldRow& row, const db::OpeColumn& column)
    {
        const QString& name = column.name;
        if (name == QLatin1String("OPE_TIME")) {
            // Without both parts there is no operation time; the record is taken all the same.
            const QVariant hours = row.integer(recordColumnSources().value(QStringLiteral("OPE_H")));
            const QVariant minutes = row.integer(recordColumnSources().value(QStringLiteral("OPE_M")));
            return hours.isNull() || minutes.isNull()
                       ? noValue()
                       : QVariant(60 * hours.toLongLong() + minutes.toLongLong());
        }
        if (name == QLatin1String("SSI"))
            return row.dateTime(recordColumnSources().value(QStringLiteral("SSI_DATE"))).isValid() ? 1 : 0;
        if (name == QLatin1String("IMPORT_TIME") || name == QLatin1String("IMPORT_NO"))
            return noValue();
        if (name == QLatin1String("OTHER_TEXT"))
            return emptyText();
        const QString old = recordColumnSources().value(name);
        switch (column.kind) {
        case db::ColumnKind::Integer:
            return row.integer(old);
        case db::ColumnKind::Date:
            return db::dialect::dateValue(row.dateTime(old).date());
        case db::ColumnKind::DateTime:
            return db::dialect::dateTimeValue(row.dateTime(old));
        case db::ColumnKind::Text:
        case db::ColumnKind::Check:
            return row.textOrEmpty(old, column.length);
        }
        return {};
    }

    db::Connection& m_data;
    OldSource& m_source;
    const PreviousGenerationProgress& m_progress;
    qint64 m_done = 0;
    qint64 m_total = 0;
    QList<TakenRows> m_taken;
};

} // namespace

bool isPreviousGenerationFileName(const QString& path)
{
    return path.contains(QLatin1String("RIVAZUVE_DB.mdb"));
}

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
    requirePreviousGenerationTables(source);
    ImportRun run(data, source, progress);
    PreviousGenerationOutcome outcome;
    try {
        data.write([&] { run.run(); });
    } catch (const Cancelled&) {
        outcome.cancelled = true;
        return outcome;
    }
    outcome.taken = run.taken();
    return outcome;
}

PreviousGenerationOutcome importPreviousGenerationFile(db::Connection& data, const QString& accessFile,
                                                       const PreviousGenerationProgress& progress)
{
    OldAccessSource source(accessFile);
    return importPreviousGeneration(data, source, progress);
}

} // namespace kovra::system_setting
