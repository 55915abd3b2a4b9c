#pragma once

#include <QString>
#include <QtGlobal>
#include <iterator>

namespace kovra::demo {

// The tables here hold UTF-8 text.
inline QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Departments of the demo hospital. A procedure belongs to the department whose procedure class
// (M_OPE.OPE_KBN) it carries; unknown classes go to digestive surgery. `sites` are the
// organ/space infection sites typical of the department, used when the site list has them;
// `intensiveCare` is the share of patients who go to intensive care after the operation; `bowel`
// marks the department that joins bowel, where an anastomosis may leak.
struct Department {
    const char* affiliation;
    const char* opeKbn;
    const char* opeKbn2;
    int surgeons;
    const char* sites;
    double intensiveCare;
    bool bowel;
};

// Indexes into kDepartments.
enum DepartmentId : int {
    kDigestive,
    kCardiovascular,
    kOrthopaedic,
    kBreast,
    kThoracic,
    kNeuro,
    kGynaecology,
    kUrology,
    kTransplant,
    kHeadAndNeck,
};

inline constexpr Department kDepartments[] = {
    {"消化器外科", "消化器", "", 14, "IAB GIT", 0.04, true},
    {"心臓血管外科", "心臓血管", "", 6, "MED VASC ENDO CARD", 0.30, false},
    {"整形外科", "整形外科", "", 8, "PJI BONE JNT DISC", 0.02, false},
    {"乳腺・内分泌外科", "乳腺", "内分泌", 4, "BRST", 0.01, false},
    {"呼吸器外科", "呼吸器", "", 3, "LUNG", 0.04, false},
    {"脳神経外科", "脳神経", "", 4, "IC MEN", 0.15, false},
    {"産婦人科", "産婦人科", "", 5, "EMET OREP VCUF", 0.01, false},
    {"泌尿器科", "泌尿器", "", 3, "USI", 0.02, false},
    {"移植外科", "移植", "", 2, "IAB USI", 0.40, false},
    {"頭頸部外科", "頭頸部", "", 2, "ORAL UR", 0.04, false},
};
inline constexpr int kDepartmentCount = int(std::size(kDepartments));
static_assert(kDepartmentCount == kHeadAndNeck + 1);

// Wards: department wards and the shared intensive care, high care and emergency wards.
inline constexpr int kIntensiveCare = -1;
inline constexpr int kHighCare = -2;
inline constexpr int kEmergencyWard = -3;
struct Ward {
    const char* code;
    const char* name;
    int department;
};
inline constexpr Ward kWards[] = {
    {"W01", "3階東病棟", kDigestive},
    {"W02", "3階西病棟", kDigestive},
    {"W03", "4階東病棟", kCardiovascular},
    {"W04", "4階西病棟", kThoracic},
    {"W05", "5階東病棟", kOrthopaedic},
    {"W06", "5階西病棟", kOrthopaedic},
    {"W07", "6階東病棟", kNeuro},
    {"W08", "6階西病棟", kGynaecology},
    {"W09", "7階東病棟", kUrology},
    {"W10", "7階西病棟", kBreast},
    {"W11", "8階東病棟", kHeadAndNeck},
    {"W12", "8階西病棟", kTransplant},
    {"W13", "ICU（集中治療室）", kIntensiveCare},
    {"W14", "HCU（高度治療室）", kHighCare},
    {"W15", "救急病棟", kEmergencyWard},
};

struct Nurse {
    const char* affiliation;
    int count;
};
inline constexpr Nurse kNurses[] = {{"感染制御部", 3}, {"手術部", 4}, {"看護部", 3}};

struct Name {
    const char* kanji;
    const char* kana;
};
inline constexpr Name kSurnames[] = {
    {"佐藤", "サトウ"},     {"鈴木", "スズキ"},   {"高橋", "タカハシ"}, {"田中", "タナカ"},
    {"伊藤", "イトウ"},     {"渡辺", "ワタナベ"}, {"山本", "ヤマモト"}, {"中村", "ナカムラ"},
    {"小林", "コバヤシ"},   {"加藤", "カトウ"},   {"吉田", "ヨシダ"},   {"山田", "ヤマダ"},
    {"佐々木", "ササキ"},   {"山口", "ヤマグチ"}, {"松本", "マツモト"}, {"井上", "イノウエ"},
    {"木村", "キムラ"},     {"林", "ハヤシ"},     {"斎藤", "サイトウ"}, {"清水", "シミズ"},
    {"山崎", "ヤマザキ"},   {"森", "モリ"},       {"池田", "イケダ"},   {"橋本", "ハシモト"},
    {"阿部", "アベ"},       {"石川", "イシカワ"}, {"山下", "ヤマシタ"}, {"中島", "ナカジマ"},
    {"石井", "イシイ"},     {"小川", "オガワ"},   {"前田", "マエダ"},   {"岡田", "オカダ"},
    {"長谷川", "ハセガワ"}, {"藤田", "フジタ"},   {"後藤", "ゴトウ"},   {"近藤", "コンドウ"},
    {"村上", "ムラカミ"},   {"遠藤", "エンドウ"}, {"青木", "アオキ"},   {"坂本", "サカモト"},
};
inline constexpr Name kMaleNames[] = {
    {"太郎", "タロウ"}, {"一郎", "イチロウ"}, {"健一", "ケンイチ"}, {"誠", "マコト"},     {"浩", "ヒロシ"},
    {"隆", "タカシ"},   {"聡", "サトシ"},     {"大輔", "ダイスケ"}, {"翔太", "ショウタ"}, {"拓也", "タクヤ"},
    {"和夫", "カズオ"}, {"茂", "シゲル"},     {"実", "ミノル"},     {"清", "キヨシ"},     {"勇", "イサム"},
    {"正男", "マサオ"}, {"秀樹", "ヒデキ"},   {"直樹", "ナオキ"},   {"健太", "ケンタ"},   {"蓮", "レン"},
    {"大翔", "ヒロト"}, {"悠真", "ユウマ"},   {"修", "オサム"},     {"進", "ススム"},     {"豊", "ユタカ"},
    {"昭", "アキラ"},   {"哲也", "テツヤ"},   {"達也", "タツヤ"},   {"亮", "リョウ"},     {"光男", "ミツオ"},
};
inline constexpr Name kFemaleNames[] = {
    {"花子", "ハナコ"},   {"幸子", "サチコ"},   {"恵子", "ケイコ"},   {"和子", "カズコ"},
    {"洋子", "ヨウコ"},   {"節子", "セツコ"},   {"京子", "キョウコ"}, {"美智子", "ミチコ"},
    {"久美子", "クミコ"}, {"由美子", "ユミコ"}, {"裕子", "ユウコ"},   {"直美", "ナオミ"},
    {"真由美", "マユミ"}, {"明美", "アケミ"},   {"智子", "トモコ"},   {"陽子", "ヨウコ"},
    {"愛", "アイ"},       {"彩", "アヤ"},       {"美咲", "ミサキ"},   {"陽菜", "ヒナ"},
    {"結衣", "ユイ"},     {"さくら", "サクラ"}, {"千尋", "チヒロ"},   {"麻衣", "マイ"},
    {"静香", "シズカ"},   {"文子", "フミコ"},   {"富子", "トミコ"},   {"春子", "ハルコ"},
    {"明子", "アキコ"},   {"典子", "ノリコ"},
};

// Common SSI pathogens with a rough relative frequency. Skin flora dominate after clean operations,
// gut flora after operations on the bowel.
enum class Flora { Skin, Gut, Other };
struct Pathogen {
    const char* name;
    double weight;
    int janis;
    Flora flora;
};
inline constexpr Pathogen kPathogens[] = {
    {"黄色ブドウ球菌（MSSA）", 12, 1, Flora::Skin},
    {"メチシリン耐性黄色ブドウ球菌（MRSA）", 8, 1, Flora::Skin},
    {"表皮ブドウ球菌", 7, 1, Flora::Skin},
    {"コアグラーゼ陰性ブドウ球菌（表皮ブドウ球菌以外）", 4, 1, Flora::Skin},
    {"Enterococcus faecalis", 9, 1, Flora::Gut},
    {"Enterococcus faecium", 4, 1, Flora::Gut},
    {"バンコマイシン耐性腸球菌（VRE）", 0.3, 1, Flora::Gut},
    {"大腸菌（Escherichia coli）", 12, 1, Flora::Gut},
    {"ESBL産生大腸菌", 4, 1, Flora::Gut},
    {"Klebsiella pneumoniae", 6, 1, Flora::Gut},
    {"Klebsiella oxytoca", 2, 1, Flora::Gut},
    {"Klebsiella aerogenes", 1.5, 1, Flora::Gut},
    {"Enterobacter cloacae", 5, 1, Flora::Gut},
    {"Serratia marcescens", 1.5, 1, Flora::Other},
    {"Proteus mirabilis", 2, 1, Flora::Gut},
    {"Citrobacter freundii", 1.5, 1, Flora::Gut},
    {"Morganella morganii", 1, 1, Flora::Gut},
    {"緑膿菌（Pseudomonas aeruginosa）", 8, 1, Flora::Other},
    {"多剤耐性緑膿菌（MDRP）", 0.3, 1, Flora::Other},
    {"Acinetobacter baumannii", 1, 1, Flora::Other},
    {"Stenotrophomonas maltophilia", 1, 1, Flora::Other},
    {"Bacteroides fragilis", 5, 1, Flora::Gut},
    {"Bacteroides属（B. fragilis以外）", 2, 0, Flora::Gut},
    {"Prevotella属", 1, 0, Flora::Gut},
    {"Clostridium属", 1, 0, Flora::Gut},
    {"Peptostreptococcus属", 1.5, 0, Flora::Gut},
    {"A群溶血性レンサ球菌（Streptococcus pyogenes）", 1, 1, Flora::Skin},
    {"B群溶血性レンサ球菌（Streptococcus agalactiae）", 1.5, 1, Flora::Other},
    {"Streptococcus anginosus群", 3, 0, Flora::Gut},
    {"緑色レンサ球菌", 2, 0, Flora::Other},
    {"肺炎球菌（Streptococcus pneumoniae）", 0.3, 1, Flora::Other},
    {"Candida albicans", 2, 1, Flora::Other},
    {"Candida属（C. albicans以外）", 1, 1, Flora::Other},
    {"Cutibacterium acnes", 1.5, 0, Flora::Skin},
    {"Corynebacterium属", 1, 0, Flora::Skin},
    {"Bacillus属", 0.5, 0, Flora::Skin},
    {"Aeromonas属", 0.2, 0, Flora::Other},
    {"インフルエンザ菌（Haemophilus influenzae）", 0.3, 1, Flora::Other},
    {"Micrococcus属", 0.3, 0, Flora::Skin},
    {"嫌気性グラム陽性球菌（その他）", 0.5, 0, Flora::Gut},
};

// Free items the demo switches on when the hospital has not, with the choices of the list items
// (added only to lists without any) and the texts of the text items.
struct FreeItem {
    const char* code;
    const char* label;
    const char* values; // separated by '|'
};
inline constexpr FreeItem kFreeItems[] = {
    {"111", "麻酔方法", "全身麻酔|脊髄くも膜下麻酔|硬膜外麻酔併用全身麻酔|局所麻酔"},
    {"112", "予防的抗菌薬", "セファゾリン|セフメタゾール|アンピシリン・スルバクタム|バンコマイシン|投与なし"},
    {"113", "手術室", "第1手術室|第2手術室|第3手術室|第4手術室|第5手術室|第6手術室|第7手術室|第8手術室"},
    {"121", "術中抗菌薬再投与", ""},
    {"131", "備考", "術前化学療法後|糖尿病あり|ステロイド内服中|再手術|透析患者"},
    {"211", "発見場所", "入院中|外来受診時|再入院時|転院先"},
    {"212", "治療", "抗菌薬投与のみ|創開放・洗浄|経皮的ドレナージ|再手術"},
    {"213", "転帰", "治癒|軽快|治療継続中|死亡"},
    {"221", "再手術あり", ""},
    {"231", "所見", "創部発赤・腫脹|排膿あり|CTで膿瘍を確認|発熱・疼痛"},
};
// Texts of text items the hospital defined itself.
inline const QString kPlainText = QStringLiteral("特記事項なし");
inline constexpr const char* kCauseTexts[] = {"創離開あり", "ドレーン排液混濁", "術後発熱が遷延",
                                              "創部の発赤・排膿あり"};

// The demo masters are the same for every seed, so that any later run finds the patients and staff
// it expects.
inline constexpr quint32 kMasterSeed = 4;
inline constexpr int kYearsOfOperations = 3;
// Patients come in at most a week before their operation.
inline constexpr int kAdmissionDays = 7;

} // namespace kovra::demo
