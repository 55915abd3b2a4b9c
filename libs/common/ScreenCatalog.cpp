/*
 * Holds one fixed table of the work screens and hands out the whole of it or a single entry. The
 * table is built on the first call of screenCatalog and shared by later callers, who get
 * references to it, not copies. catalogEntry uses the enum value as the index, so the table must
 * keep the order of ScreenId.
 */
#include "libs/common/ScreenCatalog.h"

namespace kovra::common {

namespace {

// The two return questions differ by where a screen was opened from: the menu itself or a
// preceding screen.
const QString kToMenu = QStringLiteral("メニューへ戻ります。よろしいですか？");
const QString kToPrevious = QStringLiteral("前画面へ戻ります。よろしいですか？");

// Turns the literals of one table row into a ScreenEntry. Caption and band are separate because a
// button and its screen may be worded differently: InputOpe has "手術情報新規入力" on the button and
// "手術情報入力" in the band.
ScreenEntry entry(ScreenId id, const char16_t* caption, const char* module, Needs needs, QSize size,
                  const char16_t* band, const QString& question, Answers answers)
{
    return {id, QString::fromUtf16(caption), QString::fromLatin1(module), needs,
            ScreenFrame{size, QString::fromUtf16(band), question, answers}};
}
} // namespace

const std::array<ScreenEntry, kScreenCount>& screenCatalog()
{
    // The surgery record screen asks "前の画面へ戻ります。よろしいですか？" instead when it holds a stored
    // record.
    static const std::array<ScreenEntry, kScreenCount> catalog{
        entry(ScreenId::InputOpe, u"手術情報新規入力", "input_ope", Needs::Input, {1024, 650},
              u"手術情報入力", kToMenu, Answers::OkCancel),
        entry(ScreenId::SearchOpe, u"手術情報検索・出力", "search_ope", Needs::Input, {830, 697},
              u"手術情報検索", kToMenu, Answers::OkCancel),
        entry(ScreenId::OutputAnalyze, u"統計解析", "output_analyze", Needs::Statistics, {640, 340},
              u"統計解析", kToMenu, Answers::YesNo),
        entry(ScreenId::CreateReport, u"報告データ出力", "create_report", Needs::Export, {920, 375},
              u"報告データ作成", kToMenu, Answers::OkCancel),
        entry(ScreenId::UserMaster, u"職員マスタ保守", "user_master", Needs::Master, {1227, 380},
              u"職員マスタ保守", kToPrevious, Answers::OkCancel),
        entry(ScreenId::PatientMaster, u"患者マスタ保守", "patient_master", Needs::Master, {580, 360},
              u"患者マスタ保守", kToPrevious, Answers::OkCancel),
        entry(ScreenId::WardMaster, u"病棟マスタ保守", "ward_master", Needs::Master, {425, 300},
              u"病棟マスタ保守", kToPrevious, Answers::OkCancel),
        entry(ScreenId::OrvenMaster, u"指標(ORVEN)保守", "orven_master", Needs::Master, {725, 300},
              u"指標マスタ(ORVEN)保守", kToPrevious, Answers::OkCancel),
        entry(ScreenId::JanisMaster, u"指標(JANIS)保守", "janis_master", Needs::Master, {900, 305},
              u"指標マスタ(JANIS)保守", kToPrevious, Answers::OkCancel),
        entry(ScreenId::ListMaintenance, u"任意リスト項目保守", "list_maintenance", Needs::Master, {900, 305},
              u"任意リスト項目保守", kToPrevious, Answers::OkCancel),
        entry(ScreenId::SystemSetting, u"システム設定", "system_setting", Needs::MasterOrNoData, {600, 430},
              u"システム設定", kToMenu, Answers::YesNo),
        entry(ScreenId::DataImport, u"データ取込", "data_import", Needs::Master, {1040, 410}, u"データ取込",
              kToMenu, Answers::YesNo),
        entry(ScreenId::Backup, u"バックアップ", "backup", Needs::Master, {550, 160}, u"バックアップ",
              kToMenu, Answers::YesNo),
    };
    return catalog;
}

const ScreenEntry& catalogEntry(ScreenId id)
{
    // UserMaster has the value 4 and so gets the fifth row. A new screen needs its enum value, its
    // row at the same place and a higher kScreenCount; at() throws for a value beyond the table.
    return screenCatalog().at(static_cast<std::size_t>(id));
}

} // namespace kovra::common
