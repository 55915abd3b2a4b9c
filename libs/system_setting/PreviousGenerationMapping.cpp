/*
 * Ties the old file's table and column names to those of the new database as constant data, and
 * turns an old free item address into the new code. Each list is built on the first call of its
 * function and then handed out by reference for the rest of the run, so callers may keep pointers
 * into it. The table list is put together from the code list and master descriptions, so an entry
 * added to either before the build shows up there too. Only the free item conversion looks at a
 * row, and it refuses one whose address it can't place.
 */
#include "libs/system_setting/PreviousGenerationMapping.h"

#include "libs/system_setting/OldRow.h"
#include "libs/system_setting/OldSource.h"

namespace kovra::system_setting::previous_generation {

// An entry names just the columns its table contributes: M_手術部位感染 is the one with a 分類 pair, M_創汚染
// the one with a definition, and a member left out stays an empty string. C++ takes designated
// initializers only in the order the struct declares its members, so a member added to
// CodeListSource has to be filled at the matching place in an entry.
const std::vector<CodeListSource>& codeListSources()
{
    using db::CodeKind;
    // These names are copied into the list on the first call. Later calls build them again without
    // touching the list, since a static local is initialized once.
    const QString content = QStringLiteral("内容");
    // The old tables name their sort column in two ways: seven of the lists below use 順序, M_手術部位感染
    // and M_性別 use 表示順. The two can't be exchanged.
    const QString order = QStringLiteral("順序");
    const QString displayOrder = QStringLiteral("表示順");
    // Half-width and full-width katakana are different characters to QString, so ﾎﾟｲﾝﾄ and the コード
    // of 厚労省コード stay as written; normalizing either would give another name.
    const QString point = QStringLiteral("ﾎﾟｲﾝﾄ");
    const QString reportCode = QStringLiteral("厚労省コード");
    // M_ASA and M_創汚染 name their code column as the order too: a row whose ASA分類 is 3 gets 3 both
    // as its code and as its place in the list. They are also the two lists that bring points and
    // a report code.
    static const std::vector<CodeListSource> sources = {
        {.table = QStringLiteral("M_ASA"),
         .kind = CodeKind::Asa,
         .kbnName = QStringLiteral("ASA"),
         .code = QStringLiteral("ASA分類"),
         .codeName = content,
         .orderNo = QStringLiteral("ASA分類"),
         .point = point,
         .reportCd = reportCode},
        {.table = QStringLiteral("M_遺残膿瘍"),
         .kind = CodeKind::ResidualAbscess,
         .kbnName = QStringLiteral("遺残膿瘍"),
         .code = QStringLiteral("遺残膿瘍ｺｰﾄﾞ"),
         .codeName = content,
         .orderNo = order},
        {.table = QStringLiteral("M_緊急"),
         .kind = CodeKind::Emergency,
         .kbnName = QStringLiteral("緊急"),
         .code = QStringLiteral("緊急ｺｰﾄﾞ"),
         .codeName = content,
         .orderNo = order},
        {.table = QStringLiteral("M_手術部位感染"),
         .kind = CodeKind::InfectionSite,
         .kbnName = QStringLiteral("感染部位"),
         .code = QStringLiteral("手術部位感染ｺｰﾄﾞ"),
         .codeName = content,
         .bunruiCode = QStringLiteral("分類ｺｰﾄﾞ"),
         .bunruiName = QStringLiteral("分類"),
         .orderNo = displayOrder},
        {.table = QStringLiteral("M_人工肛門"),
         .kind = CodeKind::Stoma,
         .kbnName = QStringLiteral("人工肛門"),
         .code = QStringLiteral("人工肛門ｺｰﾄﾞ"),
         .codeName = content,
         .orderNo = order},
        {.table = QStringLiteral("M_性別"),
         .kind = CodeKind::Sex,
         .kbnName = QStringLiteral("性別"),
         .code = QStringLiteral("性別ｺｰﾄﾞ"),
         .codeName = QStringLiteral("性"),
         .orderNo = displayOrder},
        {.table = QStringLiteral("M_創汚染"),
         .kind = CodeKind::WoundClass,
         .kbnName = QStringLiteral("創汚染"),
         .code = QStringLiteral("創汚染ｺｰﾄﾞ"),
         .codeName = content,
         .codeDef = QStringLiteral("定義"),
         .orderNo = QStringLiteral("創汚染ｺｰﾄﾞ"),
         .point = point,
         .reportCd = reportCode},
        {.table = QStringLiteral("M_内視鏡"),
         .kind = CodeKind::Endoscope,
         .kbnName = QStringLiteral("内視鏡"),
         .code = QStringLiteral("内視鏡ｺｰﾄﾞ"),
         .codeName = content,
         .orderNo = order},
        {.table = QStringLiteral("M_皮下膿瘍"),
         .kind = CodeKind::SubcutaneousAbscess,
         .kbnName = QStringLiteral("皮下膿瘍"),
         .code = QStringLiteral("皮下膿瘍ｺｰﾄﾞ"),
         .codeName = content,
         .orderNo = order},
        {.table = QStringLiteral("M_縫合不全"),
         .kind = CodeKind::AnastomoticLeakage,
         .kbnName = QStringLiteral("縫合不全"),
         .code = QStringLiteral("縫合不全ｺｰﾄﾞ"),
         .codeName = content,
         .orderNo = order},
        {.table = QStringLiteral("M_埋入物"),
         .kind = CodeKind::Implant,
         .kbnName = QStringLiteral("埋入物"),
         .code = QStringLiteral("埋入ｺｰﾄﾞ"),
         .codeName = content,
         .orderNo = order},
    };
    return sources;
}

// The operation lists 1 to 3 come first, then the infection lists 1 to 3. Position matters here:
// infection list 2 stands at index 4, behind three operation lists and infection list 1, so an
// entry moved or inserted shifts the ones after it.
const std::vector<FreeListNames>& freeListNames()
{
    using db::CodeKind;
    // The digits and parentheses in these names are full-width characters, so a name typed with
    // ASCII ones would not compare equal.
    static const std::vector<FreeListNames> names = {
        {.kind = CodeKind::OperationFreeList1,
         .kbnName = QStringLiteral("【手術】リスト１（画面表示）"),
         .bunruiName = QStringLiteral("【手術情報】任意リスト１内容")},
        {.kind = CodeKind::OperationFreeList2,
         .kbnName = QStringLiteral("【手術】リスト２（画面表示）"),
         .bunruiName = QStringLiteral("【手術情報】任意リスト２内容")},
        {.kind = CodeKind::OperationFreeList3,
         .kbnName = QStringLiteral("【手術】リスト３（画面表示）"),
         .bunruiName = QStringLiteral("【手術情報】任意リスト３内容")},
        {.kind = CodeKind::InfectionFreeList1,
         .kbnName = QStringLiteral("【感染】リスト１（画面表示）"),
         .bunruiName = QStringLiteral("【感染情報】任意リスト１内容")},
        {.kind = CodeKind::InfectionFreeList2,
         .kbnName = QStringLiteral("【感染】リスト２（画面表示）"),
         .bunruiName = QStringLiteral("【感染情報】任意リスト２内容")},
        {.kind = CodeKind::InfectionFreeList3,
         .kbnName = QStringLiteral("【感染】リスト３（画面表示）"),
         .bunruiName = QStringLiteral("【感染情報】任意リスト３内容")},
    };
    return names;
}

// The first field of each entry has to stay the key, because the merge finds the existing row by
// it; the rest may stand in any order. A field without a take is a Text, and its width is the
// limit the import holds it to: a 患者名 of 101 characters exceeds the 100 of PREF_NAME and stops the
// whole import.
const std::vector<MasterSource>& masterSources()
{
    // JANIS有無 is taken as a Flag, ending up as 1 or 0, while the other yes/no columns, such as
    // 病棟FLG, are YesNo. Only M_OPE has an insert-only column: OPE_KBN has no old counterpart among
    // the fields, so a merge must not overwrite what an existing row holds.
    static const std::vector<MasterSource> sources = {
        {.oldTable = QStringLiteral("M_患者"),
         .newTable = QStringLiteral("M_PREF"),
         .fields =
             {{.oldColumn = QStringLiteral("患者ｺｰﾄﾞ"), .newColumn = QStringLiteral("PREF_CD"), .width = 10},
              {.oldColumn = QStringLiteral("患者名"), .newColumn = QStringLiteral("PREF_NAME"), .width = 100},
              {.oldColumn = QStringLiteral("患者名（ｶﾅ）"),
               .newColumn = QStringLiteral("PREF_KANA"),
               .width = 100},
              {.oldColumn = QStringLiteral("生年月日"),
               .newColumn = QStringLiteral("BIRTH_YMD"),
               .take = Take::Date},
              {.oldColumn = QStringLiteral("性別"), .newColumn = QStringLiteral("SEX_CD"), .width = 10}}},
        {.oldTable = QStringLiteral("M_病棟"),
         .newTable = QStringLiteral("M_WARD"),
         .fields =
             {{.oldColumn = QStringLiteral("病棟ID"), .newColumn = QStringLiteral("WARD_CD"), .width = 10},
              {.oldColumn = QStringLiteral("病棟名"), .newColumn = QStringLiteral("WARD_NAME"), .width = 100},
              {.oldColumn = QStringLiteral("病棟FLG"),
               .newColumn = QStringLiteral("WARD_FLG"),
               .take = Take::YesNo},
              {.oldColumn = QStringLiteral("表示順"),
               .newColumn = QStringLiteral("WARD_ORDER"),
               .take = Take::Integer}}},
        {.oldTable = QStringLiteral("M_菌名"),
         .newTable = QStringLiteral("M_VIRUS"),
         .fields =
             {{.oldColumn = QStringLiteral("コード"), .newColumn = QStringLiteral("VIRUS_CODE"), .width = 10},
              {.oldColumn = QStringLiteral("名前"), .newColumn = QStringLiteral("VIRUS_NAME"), .width = 255},
              {.oldColumn = QStringLiteral("表示順"),
               .newColumn = QStringLiteral("VIRUS_ORDER"),
               .take = Take::Integer},
              {.oldColumn = QStringLiteral("JANIS有無"),
               .newColumn = QStringLiteral("JANIS"),
               .take = Take::Flag}}},
        {.oldTable = QStringLiteral("M_職員"),
         .newTable = QStringLiteral("M_USER"),
         .fields =
             {{.oldColumn = QStringLiteral("社員ID"), .newColumn = QStringLiteral("USER_ID"), .width = 10},
              {.oldColumn = QStringLiteral("氏名漢字"),
               .newColumn = QStringLiteral("USER_NAME"),
               .width = 100},
              {.oldColumn = QStringLiteral("氏名ｶﾅ"), .newColumn = QStringLiteral("USER_KANA"), .width = 100},
              {.oldColumn = QStringLiteral("職種"), .newColumn = QStringLiteral("JOB"), .width = 50},
              {.oldColumn = QStringLiteral("入力制限"),
               .newColumn = QStringLiteral("AUTHORITY_INPUT"),
               .take = Take::YesNo},
              {.oldColumn = QStringLiteral("統計制限"),
               .newColumn = QStringLiteral("AUTHORITY_STATICTICS"),
               .take = Take::YesNo},
              {.oldColumn = QStringLiteral("エクスポート制限"),
               .newColumn = QStringLiteral("AUTHORITY_EXPORT"),
               .take = Take::YesNo},
              {.oldColumn = QStringLiteral("マスタ制限"),
               .newColumn = QStringLiteral("AUTHORITY_MASTER"),
               .take = Take::YesNo},
              {.oldColumn = QStringLiteral("所属"), .newColumn = QStringLiteral("AFFILIATION"), .width = 100},
              {.oldColumn = QStringLiteral("在籍"),
               .newColumn = QStringLiteral("ENROLLMENT"),
               .take = Take::YesNo},
              {.oldColumn = QStringLiteral("ﾊﾟｽﾜｰﾄﾞ"),
               .newColumn = QStringLiteral("PASS_WORD"),
               .take = Take::Password}}},
        {.oldTable = QStringLiteral("M_術式"),
         .newTable = QStringLiteral("M_OPE"),
         .fields =
             {{.oldColumn = QStringLiteral("術式ｺｰﾄﾞ"), .newColumn = QStringLiteral("OPE_CD"), .width = 10},
              {.oldColumn = QStringLiteral("手術手技"),
               .newColumn = QStringLiteral("OPE_NAME"),
               .width = 100},
              {.oldColumn = QStringLiteral("説明"), .newColumn = QStringLiteral("OPE_DEF"), .width = 1000},
              {.oldColumn = QStringLiteral("表示順"),
               .newColumn = QStringLiteral("ORDER_NO"),
               .take = Take::Integer},
              {.oldColumn = QStringLiteral("有効"),
               .newColumn = QStringLiteral("ENT_FLG"),
               .take = Take::YesNo},
              {.oldColumn = QStringLiteral("人工肛門有無"),
               .newColumn = QStringLiteral("COLOSTOMY_FLG"),
               .take = Take::YesNo}},
         .insertOnlyColumn = QStringLiteral("OPE_KBN")},
    };
    return sources;
}

// Keyed by the new column. stageRecords uses it to ask the reader for the old columns, and
// recordValue looks up the same entry to fetch the value, converting it by the column's kind. Text
// limits come from OpeColumns, which is why no width stands here as it does for the masters.
const QHash<QString, QString>& recordColumnSources()
{
    // OPE_H, OPE_M and SSI_DATE serve twice: 2 hours and 15 minutes also give an OPE_TIME of 135,
    // and a valid infection date also sets SSI to 1. Columns that recordValue works out or that
    // are joined from the staged wards and free items have no entry. Any other column staged
    // without one would be read under an empty name.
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

// With the present descriptions this gives 22 names: the settings, 11 code lists, 2 free item
// tables, 5 masters and 3 record tables.
const QStringList& oldTables()
{
    // The lambda runs once, so the list reflects the descriptions as they were at the first call.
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

// Used while staging the record free items, where the index of the returned code selects a column
// and its statement. An address out of range must therefore not get past this function.
db::FreeItemCode freeItemCode(const OldRow& row)
{
    using Sort = db::FreeItemCode::Sort;
    // A null converts to 0 in toLongLong, and 0 fails each of the three tests below, so a missing
    // value needs no check of its own.
    const QVariant section = row.integer(kSection);
    const QVariant type = row.integer(kItemType);
    const QVariant serial = row.integer(kItemSerial);
    // The type is looked up rather than computed, so an unknown number shows by its absence from
    // the table.
    static const QHash<qlonglong, Sort> kSorts = {{2, Sort::List}, {3, Sort::Check}, {1, Sort::Text}};
    const bool addressed = (section.toLongLong() == 1 || section.toLongLong() == 2) &&
                           kSorts.contains(type.toLongLong()) && serial.toLongLong() >= 1 &&
                           serial.toLongLong() <= 3;
    // The refusal is filed under one column, so the text spells out all three with their values.
    // The return below relies on refuse not coming back: an unknown type would otherwise yield a
    // default Sort.
    if (!addressed)
        row.refuse(kItemType, QStringLiteral("項目の指定が正しくない値（%1 %2、%3 %4、%5 %6）")
                                  .arg(kSection, valueText(section), kItemType, valueText(type), kItemSerial,
                                       valueText(serial)));
    // Old sections count from 1 and Section from 0, while the serial keeps its number: section 2,
    // type 3, serial 1 becomes Section(1), Check, 1. The narrowing to int can't lose anything, as
    // the serial is at most 3 here.
    return {db::FreeItemCode::Section(section.toLongLong() - 1), kSorts.value(type.toLongLong()),
            int(serial.toLongLong())};
}

} // namespace kovra::system_setting::previous_generation
