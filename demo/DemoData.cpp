#include "demo/DemoData.h"

#include "db/CodeKinds.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Dialect.h"
#include "db/Failure.h"
#include "db/OpeColumns.h"
#include "db/Passwords.h"
#include "db/ProcedureFacts.h"
#include "db/Settings.h"
#include "db/Sql.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

namespace kovra::demo {

namespace {

// ---- Reference figures ------------------------------------------------------------------------

// Operations and overall infection rate per procedure: the national SSI surveillance report for 2021
// (table 1). NEPH, PRST and NECK are not in it; their figures, and the typical minutes and the shares
// of endoscopic, robot-assisted, emergency and implant operations of all rows, are rough values of
// ours that only make the demo look plausible. They are never benchmark figures.
struct ProcedureFigures {
    const char* code;
    int operations;
    double ssiRatePct;
    int minutes;
    bool clean; // wound class I is the rule
    double endoscope;
    double robot; // among operations from the day robot assistance is recorded
    double emergency;
    double implant;
};

constexpr ProcedureFigures kProcedures[] = {
    {"APPY", 13007, 3.71, 70, false, 0.85, 0.0, 0.60, 0.0},
    {"BILI-L", 4868, 6.29, 300, false, 0.25, 0.05, 0.02, 0.0},
    {"BILI-PD", 3068, 22.72, 420, false, 0.05, 0.05, 0.0, 0.0},
    {"BILI-O", 3281, 14.02, 300, false, 0.15, 0.0, 0.05, 0.0},
    {"CHOL", 27448, 2.35, 90, false, 0.92, 0.0, 0.15, 0.0},
    {"COLO", 45775, 8.54, 200, false, 0.75, 0.15, 0.20, 0.0},
    {"ESOP", 1622, 15.04, 480, false, 0.60, 0.25, 0.0, 0.0},
    {"GAST-D", 7114, 5.99, 240, false, 0.60, 0.20, 0.02, 0.0},
    {"GAST-T", 3252, 10.39, 270, false, 0.40, 0.15, 0.02, 0.0},
    {"GAST-O", 4972, 7.08, 180, false, 0.40, 0.05, 0.30, 0.0},
    {"HER", 16840, 0.68, 80, true, 0.55, 0.0, 0.15, 0.75},
    {"LTP", 1, 0.0, 720, false, 0.0, 0.0, 0.0, 0.0},
    {"REC", 16639, 10.42, 270, false, 0.70, 0.35, 0.05, 0.0},
    {"SB", 7096, 12.11, 150, false, 0.30, 0.0, 0.50, 0.0},
    {"SPLE", 247, 3.64, 150, false, 0.60, 0.0, 0.30, 0.0},
    {"XLAP", 5178, 5.56, 150, false, 0.30, 0.0, 0.40, 0.0},
    {"AAA", 1225, 1.88, 240, true, 0.0, 0.0, 0.15, 1.0},
    {"AAE", 1587, 0.69, 150, true, 0.0, 0.0, 0.10, 1.0},
    {"AVSD", 1197, 0.67, 90, true, 0.0, 0.0, 0.05, 0.30},
    {"CARD", 6692, 1.27, 330, true, 0.0, 0.0, 0.10, 0.45},
    {"CEA", 248, 0.40, 150, true, 0.0, 0.0, 0.05, 0.05},
    {"CBGB", 3578, 3.13, 330, true, 0.0, 0.0, 0.10, 0.05},
    {"CBGC", 761, 2.23, 270, true, 0.0, 0.0, 0.10, 0.05},
    {"HTP", 0, 0.0, 420, true, 0.0, 0.0, 0.0, 0.0},
    {"PACE", 1140, 0.26, 70, true, 0.0, 0.0, 0.05, 1.0},
    {"PVBY", 477, 2.52, 240, true, 0.0, 0.0, 0.10, 0.50},
    {"TAA", 3052, 2.85, 390, true, 0.0, 0.0, 0.20, 1.0},
    {"TAE", 993, 1.21, 150, true, 0.0, 0.0, 0.15, 1.0},
    {"VARX", 401, 0.0, 80, true, 0.0, 0.0, 0.0, 0.0},
    {"AMP", 425, 4.71, 90, false, 0.0, 0.0, 0.20, 0.0},
    {"FUSN", 10503, 1.96, 240, true, 0.0, 0.0, 0.05, 0.95},
    {"FX", 21716, 0.53, 120, true, 0.0, 0.0, 0.35, 0.90},
    {"HPRO", 16281, 0.61, 130, true, 0.0, 0.0, 0.10, 1.0},
    {"KPRO", 11666, 0.57, 140, true, 0.0, 0.0, 0.0, 1.0},
    {"LAM", 10257, 0.97, 130, true, 0.10, 0.0, 0.05, 0.15},
    {"RFUSN", 109, 2.75, 300, true, 0.0, 0.0, 0.0, 0.95},
    {"BRST", 7469, 1.50, 130, true, 0.0, 0.0, 0.0, 0.10},
    {"THOR", 9208, 0.97, 200, false, 0.85, 0.20, 0.05, 0.0},
    {"THYR", 736, 0.27, 150, true, 0.05, 0.0, 0.0, 0.0},
    {"CRAN", 4254, 0.87, 270, true, 0.05, 0.0, 0.40, 0.25},
    {"VSHN", 417, 0.96, 90, true, 0.0, 0.0, 0.30, 1.0},
    {"CSEC", 5440, 0.66, 60, false, 0.0, 0.0, 0.35, 0.0},
    {"HYST", 2783, 1.98, 150, false, 0.50, 0.20, 0.0, 0.0},
    {"OVRY", 2966, 0.57, 120, false, 0.70, 0.0, 0.10, 0.0},
    {"VHYS", 2291, 0.48, 120, false, 0.0, 0.0, 0.0, 0.0},
    {"KTP", 41, 0.0, 300, false, 0.10, 0.0, 0.0, 0.0},
    {"NEPH", 3000, 1.5, 200, false, 0.60, 0.50, 0.02, 0.0},
    {"PRST", 3000, 1.0, 200, false, 0.90, 0.85, 0.0, 0.0},
    {"NECK", 1000, 5.0, 300, false, 0.0, 0.0, 0.02, 0.0},
};
// A procedure of the hospital's own that the figures above do not know.
constexpr ProcedureFigures kOtherProcedure = {"", 1000, 4.19, 150, false, 0.10, 0.0, 0.05, 0.0};

const QString kCaesarean = QStringLiteral("CSEC");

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

constexpr Department kDepartments[] = {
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
constexpr int kDepartmentCount = int(std::size(kDepartments));
static_assert(kDepartmentCount == kHeadAndNeck + 1);

// Wards: department wards and the shared intensive care, high care and emergency wards.
constexpr int kIntensiveCare = -1;
constexpr int kHighCare = -2;
constexpr int kEmergencyWard = -3;
struct Ward {
    const char* code;
    const char* name;
    int department;
};
constexpr Ward kWards[] = {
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
constexpr Nurse kNurses[] = {{"感染制御部", 3}, {"手術部", 4}, {"看護部", 3}};

struct Name {
    const char* kanji;
    const char* kana;
};
constexpr Name kSurnames[] = {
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
constexpr Name kMaleNames[] = {
    {"太郎", "タロウ"}, {"一郎", "イチロウ"}, {"健一", "ケンイチ"}, {"誠", "マコト"},     {"浩", "ヒロシ"},
    {"隆", "タカシ"},   {"聡", "サトシ"},     {"大輔", "ダイスケ"}, {"翔太", "ショウタ"}, {"拓也", "タクヤ"},
    {"和夫", "カズオ"}, {"茂", "シゲル"},     {"実", "ミノル"},     {"清", "キヨシ"},     {"勇", "イサム"},
    {"正男", "マサオ"}, {"秀樹", "ヒデキ"},   {"直樹", "ナオキ"},   {"健太", "ケンタ"},   {"蓮", "レン"},
    {"大翔", "ヒロト"}, {"悠真", "ユウマ"},   {"修", "オサム"},     {"進", "ススム"},     {"豊", "ユタカ"},
    {"昭", "アキラ"},   {"哲也", "テツヤ"},   {"達也", "タツヤ"},   {"亮", "リョウ"},     {"光男", "ミツオ"},
};
constexpr Name kFemaleNames[] = {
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
constexpr Pathogen kPathogens[] = {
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
constexpr FreeItem kFreeItems[] = {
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
const QString kPlainText = QStringLiteral("特記事項なし");
constexpr const char* kCauseTexts[] = {"創離開あり", "ドレーン排液混濁", "術後発熱が遷延",
                                       "創部の発赤・排膿あり"};

// The demo masters are the same for every seed, so that any later run finds the patients and staff
// it expects.
constexpr quint32 kMasterSeed = 4;
constexpr int kYearsOfOperations = 3;
// Patients come in at most a week before their operation.
constexpr int kAdmissionDays = 7;

// ---- Random numbers ---------------------------------------------------------------------------

// The engine is fixed by the standard; the distributions are our own, since those of the standard
// library differ between implementations and the demo must not.
class Random {
public:
    explicit Random(quint32 seed)
        : m_engine(seed)
    {}

    double unit() { return double(m_engine()) / 4294967296.0; }
    int below(int n) { return std::min(n - 1, int(unit() * n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(double p) { return unit() < p; }
    double normal()
    {
        const double u = 1.0 - unit();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * unit());
    }
    template <class T> const T& pick(const std::vector<T>& items)
    {
        return items[size_t(below(int(items.size())))];
    }

private:
    std::mt19937 m_engine;
};

// Draws an index with the given weights.
class Weighted {
public:
    Weighted() = default;
    explicit Weighted(const std::vector<double>& weights)
    {
        double sum = 0;
        for (double weight : weights)
            m_cumulative.push_back(sum += std::max(0.0, weight));
    }
    bool empty() const { return m_cumulative.empty() || m_cumulative.back() <= 0; }
    int pick(Random& random) const
    {
        const double target = random.unit() * m_cumulative.back();
        const auto it = std::upper_bound(m_cumulative.begin(), m_cumulative.end(), target);
        return int(std::min(it - m_cumulative.begin(), std::ptrdiff_t(m_cumulative.size()) - 1));
    }

private:
    std::vector<double> m_cumulative;
};

// Weights for the first entries of a list in display order; later entries get none.
Weighted leading(const std::vector<double>& weights, size_t size)
{
    std::vector<double> used(size, 0.0);
    for (size_t i = 0; i < std::min(size, weights.size()); ++i)
        used[i] = weights[i];
    return Weighted(used);
}

// ---- Statements -------------------------------------------------------------------------------

const QVariant kEmpty = QStringLiteral("");
const QVariant kChecked = db::ope_columns::kChecked;
const QVariant kUnchecked = db::ope_columns::kUnchecked;
const QVariant kNull = QVariant(QMetaType(QMetaType::QString));
const int kFreeItemDefinitions = db::kbnCd(db::CodeKind::FreeItemDefinitions);

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString describe(const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    return (error.databaseText().isEmpty() ? error.text() : error.databaseText()) + QStringLiteral("\n") +
           query.lastQuery();
}

QSqlQuery prepare(db::Connection& data, const QString& sql)
{
    QSqlQuery query(data.database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw db::DbError(describe(query));
    return query;
}

void run(QSqlQuery& query, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    if (!query.exec())
        throw db::DbError(describe(query));
}

// Adds rows whose key is not stored yet; what an earlier run or the hospital stored stays as it is.
// The key is the first `keyColumns` columns; the stored keys are read once.
class MissingRows {
public:
    MissingRows(db::Connection& data, const QString& table, const QStringList& columns, int keyColumns)
        : m_keyColumns(keyColumns)
    {
        QSqlQuery stored = data.exec(QStringLiteral("SELECT %1 FROM %2")
                                         .arg(columns.mid(0, keyColumns).join(QStringLiteral(", ")), table));
        while (stored.next()) {
            QVariantList key;
            for (int i = 0; i < keyColumns; ++i)
                key << stored.value(i);
            m_stored.insert(keyText(key));
        }
        m_insert = prepare(
            data, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, columns.join(QStringLiteral(", ")), db::sql::placeholders(columns.size())));
    }

    bool exists(const QVariantList& row) const { return m_stored.contains(keyText(row)); }
    void insert(const QVariantList& row)
    {
        run(m_insert, row);
        m_stored.insert(keyText(row));
    }
    void add(const QVariantList& row)
    {
        if (!exists(row))
            insert(row);
    }

private:
    QString keyText(const QVariantList& row) const
    {
        QStringList parts;
        for (int i = 0; i < m_keyColumns; ++i)
            parts << row[i].toString();
        return parts.join(QChar(0x1f));
    }

    int m_keyColumns;
    QSet<QString> m_stored;
    QSqlQuery m_insert;
};

QString padded(qint64 number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

int lengthSetting(db::Connection& data, const QString& key)
{
    bool ok = false;
    const int length = db::hospitalSetting(data, key).trimmed().toInt(&ok);
    if (!ok || length < 1 || length > 10)
        throw Failure(QStringLiteral("設定 %1 が正しくありません。").arg(key));
    return length;
}

// ---- Code lists -------------------------------------------------------------------------------

struct Code {
    QVariant code;
    int point = 0;
    QString group;
};
using CodeList = std::vector<Code>;

CodeList readCodes(db::Connection& data, db::CodeKind kind)
{
    QSqlQuery query =
        data.exec(QStringLiteral("SELECT CODE, POINT, BUNRUI_CODE FROM M_CODE WHERE KBN_CD = ? AND "
                                 "STOP_FLG = ? ORDER BY ORDER_NO, CODE"),
                  {db::kbnCd(kind), false});
    CodeList codes;
    while (query.next())
        codes.push_back({query.value(0).toString(), query.value(1).toInt(), query.value(2).toString()});
    return codes;
}

CodeList requireCodes(db::Connection& data, db::CodeKind kind)
{
    CodeList codes = readCodes(data, kind);
    if (codes.empty())
        throw Failure(QStringLiteral("コード区分 %1 に使用中のコードがありません。").arg(db::kbnCd(kind)));
    return codes;
}

const Code* findCode(const CodeList& codes, const QString& code)
{
    for (const Code& entry : codes)
        if (entry.code.toString() == code)
            return &entry;
    return nullptr;
}

// A yes/no list: the system reads "1" as yes and "0" as no; a list without them gives its first entry
// for yes and its last for no.
struct YesNo {
    QVariant yes;
    QVariant no;

    static YesNo of(const CodeList& codes)
    {
        if (codes.empty())
            return {QStringLiteral(""), QStringLiteral("")};
        const Code* yes = findCode(codes, QStringLiteral("1"));
        const Code* no = findCode(codes, QStringLiteral("0"));
        return {(yes ? *yes : codes.front()).code, (no ? *no : codes.back()).code};
    }
    const QVariant& operator()(bool value) const { return value ? yes : no; }
};

// Infection sites grouped by their depth class in list order: superficial, deep, organ/space.
struct Sites {
    std::vector<CodeList> groups;

    static Sites of(const CodeList& codes)
    {
        Sites sites;
        QStringList order;
        for (const Code& code : codes) {
            qsizetype group = order.indexOf(code.group);
            if (group < 0) {
                group = order.size();
                order << code.group;
                sites.groups.emplace_back();
            }
            sites.groups[size_t(group)].push_back(code);
        }
        return sites;
    }
    bool isOrganSpace(size_t group) const { return groups.size() > 2 && group >= 2; }
};

// ---- Masters ----------------------------------------------------------------------------------

struct Procedure {
    QVariant code;
    ProcedureFigures figures;
    int department = 0;
    bool stoma = false;
    enum class Sex { Any, Female, Male } sex = Sex::Any;
    bool caesarean = false;
    bool implantRequired = false;
    Weighted organSpaceSites;
};

int departmentOf(const QString& opeKbn)
{
    for (int i = 0; i < kDepartmentCount; ++i)
        if (opeKbn == text(kDepartments[i].opeKbn) ||
            (*kDepartments[i].opeKbn2 && opeKbn == text(kDepartments[i].opeKbn2)))
            return i;
    return kDigestive;
}

std::vector<Procedure> readProcedures(db::Connection& data, const Sites& sites)
{
    QSqlQuery query = data.exec(
        QStringLiteral(
            "SELECT OPE_CD, COLOSTOMY_FLG, OPE_KBN FROM M_OPE WHERE ENT_FLG = ? ORDER BY ORDER_NO, OPE_CD"),
        {true});
    std::vector<Procedure> procedures;
    while (query.next()) {
        Procedure procedure;
        const QString code = query.value(0).toString();
        procedure.code = code;
        procedure.figures = kOtherProcedure;
        for (const ProcedureFigures& figures : kProcedures)
            if (code == QLatin1String(figures.code))
                procedure.figures = figures;
        procedure.stoma = query.value(1).toBool();
        procedure.department = departmentOf(query.value(2).toString());
        procedure.sex = db::procedures::kFemaleOnly.contains(code) ? Procedure::Sex::Female
                        : code == db::procedures::kMaleOnly        ? Procedure::Sex::Male
                                                                   : Procedure::Sex::Any;
        procedure.caesarean = code == kCaesarean;
        procedure.implantRequired = db::procedures::kWithImplant.contains(code);
        // Organ/space sites: mostly those typical of the department, when the list has them.
        if (sites.groups.size() > 2) {
            const QStringList typical =
                text(kDepartments[procedure.department].sites).split(QLatin1Char(' '));
            std::vector<double> weights;
            for (const Code& site : sites.groups[2])
                weights.push_back(typical.contains(site.code.toString()) ? 1.0 : 0.01);
            procedure.organSpaceSites = Weighted(weights);
        }
        procedures.push_back(procedure);
    }
    if (procedures.empty())
        throw Failure(QStringLiteral("入力対象の手術手技（M_OPE）がありません。"));
    return procedures;
}

void addWards(db::Connection& data)
{
    MissingRows rows(data, QStringLiteral("M_WARD"),
                     {QStringLiteral("WARD_CD"), QStringLiteral("WARD_NAME"), QStringLiteral("WARD_FLG"),
                      QStringLiteral("WARD_ORDER")},
                     1);
    int order = 0;
    for (const Ward& ward : kWards)
        rows.add({text(ward.code), text(ward.name), true, ++order});
}

struct Person {
    QString name;
    QString kana;
};

Person randomPerson(Random& random, bool female)
{
    const Name& surname = kSurnames[random.below(int(std::size(kSurnames)))];
    const Name& given = female ? kFemaleNames[random.below(int(std::size(kFemaleNames)))]
                               : kMaleNames[random.below(int(std::size(kMaleNames)))];
    return {text(surname.kanji) + QStringLiteral("　") + text(given.kanji),
            text(surname.kana) + QStringLiteral("　") + text(given.kana)};
}

struct Staff {
    std::vector<std::vector<QVariant>> surgeonsByDepartment;
    int count = 0;
};

Staff addStaff(db::Connection& data)
{
    const int idLength = lengthSetting(data, db::system_key::kUserCdLen);
    if (idLength < 3)
        throw Failure(QStringLiteral("職員CDの桁数が短すぎるため、デモデータを作成できません。"));
    MissingRows rows(data, QStringLiteral("M_USER"),
                     {QStringLiteral("USER_ID"), QStringLiteral("USER_NAME"), QStringLiteral("USER_KANA"),
                      QStringLiteral("JOB"), QStringLiteral("AUTHORITY_INPUT"),
                      QStringLiteral("AUTHORITY_STATICTICS"), QStringLiteral("AUTHORITY_EXPORT"),
                      QStringLiteral("AUTHORITY_MASTER"), QStringLiteral("AFFILIATION"),
                      QStringLiteral("ENROLLMENT"), QStringLiteral("PASS_WORD")},
                     1);
    Random random(kMasterSeed + 1);
    // Hashing is deliberately slow: one hash of the demo password serves every demo member.
    QString passwordHash;
    Staff staff;
    staff.surgeonsByDepartment.resize(size_t(kDepartmentCount));
    int surgeon = 0;
    int nurse = 0;
    const auto add = [&](const QString& id, const QString& job, const QString& affiliation) {
        const bool female = random.chance(job == QStringLiteral("医師") ? 0.25 : 0.9);
        const Person person = randomPerson(random, female);
        QVariantList row = {id, person.name, person.kana, job, false, false, false, false, affiliation, true};
        ++staff.count;
        if (rows.exists(row))
            return;
        if (passwordHash.isEmpty())
            passwordHash = db::passwords::hash(kDemoPassword);
        rows.insert(row << passwordHash);
    };
    for (int department = 0; department < kDepartmentCount; ++department)
        for (int i = 0; i < kDepartments[department].surgeons; ++i) {
            const QString id = QStringLiteral("D") + padded(++surgeon, idLength - 1);
            add(id, QStringLiteral("医師"), text(kDepartments[department].affiliation));
            staff.surgeonsByDepartment[size_t(department)].push_back(id);
        }
    for (const Nurse& group : kNurses)
        for (int i = 0; i < group.count; ++i)
            add(QStringLiteral("N") + padded(++nurse, idLength - 1), QStringLiteral("看護師"),
                text(group.affiliation));
    return staff;
}

struct Patients {
    std::vector<int> all;
    std::vector<int> women;
    std::vector<int> men;
    std::vector<int> youngWomen; // of an age for a caesarean section
    std::vector<QVariant> codes;
    std::vector<QDate> birthDates;
};

// Birth years 1930 to 2010, most around 1950: surgical patients are mostly old.
QDate birthDate(Random& random)
{
    constexpr double low = 1930, mode = 1950, high = 2011;
    const double u = random.unit();
    const double split = (mode - low) / (high - low);
    const double year = u < split ? low + std::sqrt(u * (high - low) * (mode - low))
                                  : high - std::sqrt((1 - u) * (high - low) * (high - mode));
    const QDate first(std::min(2010, int(year)), 1, 1);
    return first.addDays(random.below(first.daysInYear()));
}

Patients addPatients(db::Connection& data, int count)
{
    const int codeLength = lengthSetting(data, db::system_key::kPrefCdLen);
    if (std::pow(10.0, codeLength) <= count)
        throw Failure(QStringLiteral("患者IDの桁数が短すぎるため、%1人の患者を作成できません。").arg(count));
    MissingRows rows(data, QStringLiteral("M_PREF"),
                     {QStringLiteral("PREF_CD"), QStringLiteral("PREF_NAME"), QStringLiteral("PREF_KANA"),
                      QStringLiteral("BIRTH_YMD"), QStringLiteral("SEX_CD")},
                     1);
    Random random(kMasterSeed);
    Patients patients;
    for (int i = 0; i < count; ++i) {
        // The first two make sure both sexes exist in the smallest demo.
        const bool female = i < 2 ? i == 1 : random.chance(0.5);
        const Person person = randomPerson(random, female);
        const QDate born = birthDate(random);
        const QString code = padded(i + 1, codeLength);
        rows.add({code, person.name, person.kana, db::dialect::dateValue(born),
                  female ? QStringLiteral("F") : QStringLiteral("M")});
        patients.all.push_back(i);
        (female ? patients.women : patients.men).push_back(i);
        if (female && born.year() >= 1975 && born.year() <= 2005)
            patients.youngWomen.push_back(i);
        patients.codes.push_back(code);
        patients.birthDates.push_back(born);
    }
    return patients;
}

struct Pathogens {
    std::vector<QVariant> codes;
    Weighted afterClean;
    Weighted afterOther;
};

Pathogens addPathogens(db::Connection& data)
{
    MissingRows rows(data, QStringLiteral("M_VIRUS"),
                     {QStringLiteral("VIRUS_CODE"), QStringLiteral("VIRUS_NAME"),
                      QStringLiteral("VIRUS_ORDER"), QStringLiteral("JANIS")},
                     1);
    Pathogens pathogens;
    std::vector<double> clean;
    std::vector<double> other;
    int order = 0;
    for (const Pathogen& pathogen : kPathogens) {
        const QString code = QStringLiteral("V") + padded(++order, 3);
        rows.add({code, text(pathogen.name), order, pathogen.janis});
        pathogens.codes.push_back(code);
        clean.push_back(pathogen.weight * (pathogen.flora == Flora::Skin  ? 3.0
                                           : pathogen.flora == Flora::Gut ? 0.3
                                                                          : 1.0));
        other.push_back(pathogen.weight * (pathogen.flora == Flora::Gut ? 2.0 : 1.0));
    }
    pathogens.afterClean = Weighted(clean);
    pathogens.afterOther = Weighted(other);
    return pathogens;
}

// One of the eighteen free item columns, in column order.
struct FreeSlot {
    int code = 0;
    bool inUse = false;
    bool required = false;
    std::vector<QVariant> values; // list choices or texts
    bool isList() const { return code / 10 % 10 == 1; }
    bool isCheck() const { return code / 10 % 10 == 2; }
    bool isInfection() const { return code / 100 == 2; }
};

QString fullWidthDigit(int digit)
{
    return QString(QChar(0xFF10 + digit));
}

// Switches on the demo items the hospital has left off, gives their lists choices when the lists have
// none, and returns what each free column may hold.
std::vector<FreeSlot> setUpFreeItems(db::Connection& data)
{
    MissingRows choices(data, QStringLiteral("M_CODE"),
                        {QStringLiteral("KBN_CD"), QStringLiteral("CODE"), QStringLiteral("KBN_NAME"),
                         QStringLiteral("CODE_NAME"), QStringLiteral("CODE_DEF"),
                         QStringLiteral("BUNRUI_CODE"), QStringLiteral("BUNRUI_NAME"),
                         QStringLiteral("ORDER_NO"), QStringLiteral("POINT"), QStringLiteral("REPORT_CD"),
                         QStringLiteral("STOP_FLG")},
                        2);
    for (const FreeItem& item : kFreeItems) {
        const QString code = text(item.code);
        data.exec(
            QStringLiteral("UPDATE M_CODE SET CODE_NAME = ?, POINT = 0, STOP_FLG = ? WHERE KBN_CD = ? AND "
                           "CODE = ? AND STOP_FLG = ?"),
            {text(item.label), false, kFreeItemDefinitions, code, true});
        // A list item's choices are the code list of the kind with the item's code.
        const int kind = code.toInt();
        if (kind / 10 % 10 != 1 ||
            data.scalar(QStringLiteral("SELECT count(*) FROM M_CODE WHERE KBN_CD = ?"), {kind}).toInt() > 0)
            continue;
        const QString label =
            data.scalar(QStringLiteral("SELECT CODE_NAME FROM M_CODE WHERE KBN_CD = ? AND CODE = ?"),
                        {kFreeItemDefinitions, code})
                .toString();
        const QString group =
            QStringLiteral("【%1】任意リスト%2内容")
                .arg(kind / 100 == 1 ? QStringLiteral("手術情報") : QStringLiteral("感染情報"),
                     fullWidthDigit(kind % 10));
        int order = 0;
        for (const QString& name : text(item.values).split(QLatin1Char('|'))) {
            ++order;
            choices.insert({kind, QString::number(order), label, name, kNull, QStringLiteral("100"), group,
                            order, 0, kNull, false});
        }
    }

    std::vector<FreeSlot> freeSlots;
    for (int section : {1, 2})
        for (int sort : {1, 2, 3})
            for (int number : {1, 2, 3}) {
                FreeSlot slot;
                slot.code = section * 100 + sort * 10 + number;
                const QString code = QString::number(slot.code);
                QSqlQuery definition = data.exec(
                    QStringLiteral("SELECT POINT FROM M_CODE WHERE KBN_CD = ? AND CODE = ? AND STOP_FLG = ?"),
                    {kFreeItemDefinitions, code, false});
                slot.inUse = definition.next();
                slot.required = slot.inUse && definition.value(0).toInt() == 1;
                if (slot.isList()) {
                    for (const Code& choice : readCodes(data, db::freeListKind(section - 1, number - 1)))
                        slot.values.push_back(choice.code);
                } else if (!slot.isCheck()) {
                    for (const FreeItem& item : kFreeItems)
                        if (code == QLatin1String(item.code))
                            for (const QString& value : text(item.values).split(QLatin1Char('|')))
                                slot.values.push_back(value);
                    if (slot.values.empty())
                        slot.values.push_back(kPlainText);
                }
                freeSlots.push_back(slot);
            }
    return freeSlots;
}

// ---- Surgery records --------------------------------------------------------------------------

// Operation days from oldest to newest with their share of operations: few at weekends and over the
// new year.
struct Calendar {
    QDate first;
    std::vector<double> cumulative;

    explicit Calendar(const QDate& today)
    {
        first = today.addYears(-kYearsOfOperations).addDays(1);
        double sum = 0;
        for (QDate day = first; day <= today; day = day.addDays(1)) {
            const double weight = isNewYear(day)         ? 0.1
                                  : day.dayOfWeek() == 7 ? 0.1
                                  : day.dayOfWeek() == 6 ? 0.15
                                                         : 1.0;
            cumulative.push_back(sum += weight);
        }
    }
    static bool isNewYear(const QDate& day)
    {
        return (day.month() == 12 && day.day() >= 29) || (day.month() == 1 && day.day() <= 3);
    }
    static bool isQuiet(const QDate& day) { return day.dayOfWeek() >= 6 || isNewYear(day); }
};

// Statement values of the days around the operation range, made once: the date and the year and
// month of a record ID drawn that day.
struct DayValue {
    QVariant date;
    QVariant year;
    QVariant month;
    QString yearMonth;
};

class DayValues {
public:
    DayValues(const QDate& first, const QDate& last)
        : m_first(first)
    {
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            const QString year = padded(day.year() % 100, 2);
            const QString month = padded(day.month(), 2);
            m_values.push_back({db::dialect::dateValue(day), year, month, year + month});
        }
    }
    const DayValue& operator[](const QDate& day) const { return m_values[size_t(m_first.daysTo(day))]; }

private:
    QDate m_first;
    std::vector<DayValue> m_values;
};

// The columns a record row writes in stored order: all but the record number, which the database
// assigns.
std::vector<db::OpeColumn> writtenColumns()
{
    std::vector<db::OpeColumn> columns;
    for (const db::OpeColumn& column : db::ope_columns::all()) {
        if (column.name != QStringLiteral("OPE_NO"))
            columns.push_back(column);
    }
    return columns;
}

const QStringList kInfectionColumns = {
    QStringLiteral("SSI"),
    QStringLiteral("SSI_DATE"),
    QStringLiteral("DEPTH"),
    QStringLiteral("SPECIMEN"),
    QStringLiteral("VIRUS_1"),
    QStringLiteral("VIRUS_2"),
    QStringLiteral("VIRUS_3"),
    QStringLiteral("VIRUS_4"),
    QStringLiteral("CAUSE"),
    QStringLiteral("CAUSE_SUBCUTANEOUS_ABSCESS"),
    QStringLiteral("CAUSE_ANASTOMOTIC_LEAKAGE"),
    QStringLiteral("CAUSE_RESIDUAL_ABSCESS"),
};

// The insert of T_OPE rows. Binding, not storing, dominates the cost of writing a million rows (the
// driver names every placeholder anew and converts every bound text), so columns that hold the same
// value on every row of the statement are constants of its text, and a row binds only the values
// that differ from the previous row; bound values stay between executions.
class RecordStatement {
public:
    // `constants`: the SQL literal of each constant column of `columns`, an empty text for the others.
    RecordStatement(db::Connection& data, const QStringList& columns, const QStringList& constants)
    {
        QStringList values;
        for (const QString& constant : constants) {
            m_parameters.push_back(constant.isEmpty() ? int(m_last.size()) : -1);
            if (constant.isEmpty())
                m_last.emplace_back();
            values << (constant.isEmpty() ? QStringLiteral("?") : constant);
        }
        m_bound.resize(m_last.size());
        m_query =
            prepare(data, QStringLiteral("INSERT INTO T_OPE (%1) VALUES (%2)")
                              .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    }

    void start() { m_column = 0; }
    // The value of the next column in column order; a constant column ignores it.
    void add(const QVariant& value)
    {
        const int parameter = m_parameters[size_t(m_column++)];
        if (parameter < 0)
            return;
        QVariant& last = m_last[size_t(parameter)];
        if (m_bound[size_t(parameter)] && last.isNull() == value.isNull() &&
            last.metaType() == value.metaType() && last == value)
            return;
        m_query.bindValue(parameter, value);
        last = value;
        m_bound[size_t(parameter)] = true;
    }
    void exec()
    {
        Q_ASSERT(m_column == int(m_parameters.size()));
        if (!m_query.exec())
            throw db::DbError(describe(m_query));
    }

private:
    QSqlQuery m_query;
    std::vector<int> m_parameters; // per column; -1 for a constant
    std::vector<QVariant> m_last;  // per parameter
    std::vector<bool> m_bound;
    int m_column = 0;
};

// Keys of patient, operation day and procedure, so that no two records repeat all three.
quint64 operationKey(int patient, qint64 day, int procedure)
{
    return (quint64(patient) << 32) | (quint64(day & 0xFFFF) << 16) | quint64(procedure);
}

class RecordWriter {
public:
    RecordWriter(db::Connection& data, const Options& options, int patientCount);
    Summary run(int records);

private:
    void loadStoredRecords();
    int pickPatient(const Procedure& procedure, const QDate& day, int procedureIndex, double progress);
    int drawPatient(const std::vector<int>& pool, double progress);
    QVariant pickWard(const Procedure& procedure, bool emergency);
    QDate pickDay(const Weighted& offsets, const QDate& from);
    QVariant timeOfDay(const QDate& day);
    void addRecordId(RecordStatement& row, const QDate& saved);
    void addInfection(RecordStatement& row, const Procedure& procedure, const QDate& day);
    void addFreeItems(RecordStatement& row, bool infection);
    QStringList constants(bool infection) const;

    db::Connection& m_data;
    Options m_options;
    Random m_random;
    Calendar m_calendar;
    DayValues m_days;

    std::vector<Procedure> m_procedures;
    Weighted m_procedureWeights;
    Staff m_staff;
    Patients m_patients;
    Pathogens m_pathogens;
    std::vector<FreeSlot> m_freeSlots;
    std::vector<std::vector<QVariant>> m_wardsByDepartment;
    QVariant m_intensiveCare, m_highCare, m_emergencyWard;

    CodeList m_wound, m_asa, m_specimens;
    Weighted m_woundClean, m_woundOther, m_woundEmergency, m_asaUsual, m_asaElderly, m_asaEmergency;
    Weighted m_specimenWeights;
    // Superficial, deep and organ/space infections; one to four pathogens in a culture.
    const Weighted m_depthGroups{{0.55, 0.20, 0.25}};
    const Weighted m_pathogenCount{{0.55, 0.28, 0.12, 0.05}};
    Sites m_sites;
    YesNo m_emergency, m_endoscope, m_robot, m_implant, m_stoma, m_subcutaneous, m_leakage, m_residual;
    QVariant m_janisId, m_orvenId;
    QHash<QString, int> m_serials;    // largest serial per year and month of the record ID
    QSet<quint64> m_storedOperations; // of records stored before this run
    QSet<quint64> m_dayOperations;    // of the day being written
    std::unique_ptr<RecordStatement> m_withInfection;
    std::unique_ptr<RecordStatement> m_withoutInfection;
};

const QDate kRobotFrom(2026, 1, 1);

RecordWriter::RecordWriter(db::Connection& data, const Options& options, int patientCount)
    : m_data(data)
    , m_options(options)
    , m_random(options.seed)
    , m_calendar(options.today)
    , m_days(m_calendar.first.addDays(-kAdmissionDays), options.today)
{
    using db::CodeKind;
    m_wound = requireCodes(data, CodeKind::WoundClass);
    m_asa = requireCodes(data, CodeKind::Asa);
    m_specimens = readCodes(data, CodeKind::Specimen);
    m_sites = Sites::of(requireCodes(data, CodeKind::InfectionSite));
    m_emergency = YesNo::of(requireCodes(data, CodeKind::Emergency));
    m_endoscope = YesNo::of(requireCodes(data, CodeKind::Endoscope));
    m_robot = YesNo::of(requireCodes(data, CodeKind::Robot));
    m_implant = YesNo::of(requireCodes(data, CodeKind::Implant));
    m_stoma = YesNo::of(requireCodes(data, CodeKind::Stoma));
    m_subcutaneous = YesNo::of(readCodes(data, CodeKind::SubcutaneousAbscess));
    m_leakage = YesNo::of(readCodes(data, CodeKind::AnastomoticLeakage));
    m_residual = YesNo::of(readCodes(data, CodeKind::ResidualAbscess));

    // Wound and ASA classes in display order, mildest first.
    m_woundClean = leading({0.93, 0.05, 0.015, 0.005}, m_wound.size());
    m_woundOther = leading({0.02, 0.86, 0.08, 0.04}, m_wound.size());
    m_woundEmergency = leading({0.0, 0.55, 0.25, 0.20}, m_wound.size());
    m_asaUsual = leading({0.22, 0.55, 0.20, 0.025, 0.005}, m_asa.size());
    m_asaElderly = leading({0.05, 0.45, 0.42, 0.07, 0.01}, m_asa.size());
    m_asaEmergency = leading({0.10, 0.40, 0.35, 0.12, 0.03}, m_asa.size());
    std::vector<double> specimenWeights;
    for (const Code& specimen : m_specimens)
        specimenWeights.push_back(
            specimen.code.toString() == QStringLiteral("0") ? 0.0 : 1.0 / double(specimenWeights.size() + 1));
    m_specimenWeights = Weighted(specimenWeights);

    m_procedures = readProcedures(data, m_sites);
    std::vector<double> shares;
    for (const Procedure& procedure : m_procedures)
        shares.push_back(procedure.figures.operations);
    m_procedureWeights = Weighted(shares);
    if (m_procedureWeights.empty())
        throw Failure(QStringLiteral("入力対象の手術手技（M_OPE）がありません。"));

    addWards(data);
    m_wardsByDepartment.resize(size_t(kDepartmentCount));
    for (const Ward& ward : kWards) {
        const QVariant code = text(ward.code);
        if (ward.department >= 0)
            m_wardsByDepartment[size_t(ward.department)].push_back(code);
        else
            (ward.department == kIntensiveCare ? m_intensiveCare
             : ward.department == kHighCare    ? m_highCare
                                               : m_emergencyWard) = code;
    }
    m_staff = addStaff(data);
    m_patients = addPatients(data, patientCount);
    m_pathogens = addPathogens(data);
    m_freeSlots = setUpFreeItems(data);

    m_janisId = db::hospitalSetting(data, db::system_key::kJanisCd);
    m_orvenId = db::hospitalSetting(data, db::system_key::kOrvenCd);
    loadStoredRecords();

    QStringList columns;
    for (const db::OpeColumn& column : writtenColumns())
        columns << column.name;
    m_withInfection = std::make_unique<RecordStatement>(data, columns, constants(true));
    m_withoutInfection = std::make_unique<RecordStatement>(data, columns, constants(false));
}

// Columns that hold one value on every row: what a save from the entry screen clears, the free items
// not in use and, without an infection, the whole infection section.
QStringList RecordWriter::constants(bool infection) const
{
    QStringList literals;
    for (const db::OpeColumn& column : writtenColumns()) {
        const QString& name = column.name;
        const QString empty = db::ope_columns::emptyLiteral(column);
        QString literal;
        if (name == QStringLiteral("IMPORT_TIME") || name == QStringLiteral("IMPORT_NO") ||
            name == QStringLiteral("OTHER_TEXT"))
            literal = empty;
        else if (!infection && kInfectionColumns.contains(name))
            literal = name == QStringLiteral("SSI") ? QStringLiteral("0") : empty;
        else
            for (const FreeSlot& slot : m_freeSlots)
                if (name == db::ope_columns::freeItemColumn(QString::number(slot.code)) &&
                    (!slot.inUse || (slot.isInfection() && !infection)))
                    literal = empty;
        literals << literal;
    }
    return literals;
}

// Record IDs continue from the largest stored serial of each month; operations already stored are not
// repeated for the same patient, day and procedure.
void RecordWriter::loadStoredRecords()
{
    QSqlQuery serials =
        m_data.exec(QStringLiteral("SELECT OPE_ID_YY, OPE_ID_MM, MAX(OPE_ID_SERIAL) FROM T_OPE "
                                   "GROUP BY OPE_ID_YY, OPE_ID_MM"));
    while (serials.next())
        m_serials.insert(serials.value(0).toString() + serials.value(1).toString(), serials.value(2).toInt());

    QHash<QString, int> procedureIndex;
    for (size_t i = 0; i < m_procedures.size(); ++i)
        procedureIndex.insert(m_procedures[i].code.toString(), int(i));
    const int codeLength = lengthSetting(m_data, db::system_key::kPrefCdLen);
    QSqlQuery stored =
        m_data.exec(QStringLiteral("SELECT PREF_CD, OPE_DATE, OPE_CD FROM T_OPE WHERE OPE_DATE >= ?"),
                    {m_days[m_calendar.first].date});
    while (stored.next()) {
        const QString patientCode = stored.value(0).toString();
        bool ok = false;
        const int patient = patientCode.toInt(&ok) - 1;
        const auto procedure = procedureIndex.constFind(stored.value(2).toString());
        const QDate day = db::dialect::toDate(stored.value(1));
        if (ok && patientCode.size() == codeLength && patient >= 0 &&
            procedure != procedureIndex.constEnd() && day.isValid())
            m_storedOperations.insert(operationKey(patient, m_calendar.first.daysTo(day), *procedure));
    }
}

int RecordWriter::pickPatient(const Procedure& procedure, const QDate& day, int procedureIndex,
                              double progress)
{
    const std::vector<int>* pool = &m_patients.all;
    if (procedure.caesarean && !m_patients.youngWomen.empty())
        pool = &m_patients.youngWomen;
    else if (procedure.sex == Procedure::Sex::Female && !m_patients.women.empty())
        pool = &m_patients.women;
    else if (procedure.sex == Procedure::Sex::Male && !m_patients.men.empty())
        pool = &m_patients.men;
    const qint64 dayIndex = m_calendar.first.daysTo(day);
    int patient = drawPatient(*pool, progress);
    // A few more draws keep one patient from having the same operation twice on one day.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const quint64 key = operationKey(patient, dayIndex, procedureIndex);
        if (!m_dayOperations.contains(key) && !m_storedOperations.contains(key)) {
            m_dayOperations.insert(key);
            break;
        }
        patient = drawPatient(*pool, progress);
    }
    return patient;
}

// Patient IDs follow the order in which patients came to the hospital, and a patient's operations lie
// close together: most operations are on patients who came recently, some on patients of any earlier
// time. (Recent IDs lying close together also keeps the writing of a million records fast.)
int RecordWriter::drawPatient(const std::vector<int>& pool, double progress)
{
    const int size = int(pool.size());
    const int known = std::clamp(int(std::ceil(progress * size)), std::min(size, 20), size);
    const int recent = std::min(known, std::max(20, size / 18));
    return pool[size_t(m_random.chance(0.8) ? known - 1 - m_random.below(recent) : m_random.below(known))];
}

QVariant RecordWriter::pickWard(const Procedure& procedure, bool emergency)
{
    if (emergency && m_random.chance(0.25))
        return m_emergencyWard;
    if (m_random.chance(kDepartments[procedure.department].intensiveCare))
        return m_intensiveCare;
    if (m_random.chance(0.04))
        return m_highCare;
    return m_random.pick(m_wardsByDepartment[size_t(procedure.department)]);
}

// A day some days after `from`, but not after today.
QDate RecordWriter::pickDay(const Weighted& offsets, const QDate& from)
{
    return std::min(from.addDays(offsets.pick(m_random)), m_options.today);
}

// A moment of the working day.
QVariant RecordWriter::timeOfDay(const QDate& day)
{
    const int seconds = m_random.between(8 * 3600 + 30 * 60, 19 * 3600 + 30 * 60);
    return db::dialect::dateTimeValue(QDateTime(day, QTime(0, 0).addSecs(seconds), Qt::UTC));
}

// The record ID follows the day the record was first saved, as the entry screen draws it.
void RecordWriter::addRecordId(RecordStatement& row, const QDate& saved)
{
    const DayValue& day = m_days[saved];
    const int serial = ++m_serials[day.yearMonth];
    row.add(day.year);
    row.add(day.month);
    row.add(serial);
    row.add(day.yearMonth + QString::number(serial).rightJustified(5, QLatin1Char('0')));
}

// The infection section: site, specimen, pathogens and causes of an infection found on `day`, all
// empty without one.
void RecordWriter::addInfection(RecordStatement& row, const Procedure& procedure, const QDate& day)
{
    row.add(day.isValid() ? 1 : 0);
    if (!day.isValid()) {
        row.add(kNull);
        for (int n = 0; n < 10; ++n)
            row.add(kEmpty);
        return;
    }
    const size_t group = std::min(size_t(m_depthGroups.pick(m_random)), m_sites.groups.size() - 1);
    const CodeList& sites = m_sites.groups[group];
    const bool organSpace = m_sites.isOrganSpace(group);
    const size_t site = organSpace ? size_t(procedure.organSpaceSites.pick(m_random))
                                   : (m_random.chance(0.9) ? 0 : size_t(m_random.below(int(sites.size()))));
    const bool cultured = !m_specimenWeights.empty() && m_random.chance(0.75);
    row.add(m_days[day].date);
    row.add(sites[site].code);
    row.add(cultured ? m_specimens[size_t(m_specimenWeights.pick(m_random))].code
            : findCode(m_specimens, QStringLiteral("0")) ? QVariant(QStringLiteral("0"))
                                                         : kEmpty);
    // Pathogens of a culture, distinct and filled from the first.
    std::vector<int> found;
    const int wanted = cultured ? 1 + m_pathogenCount.pick(m_random) : 0;
    const Weighted& flora = procedure.figures.clean ? m_pathogens.afterClean : m_pathogens.afterOther;
    for (int attempt = 0; int(found.size()) < wanted && attempt < 20; ++attempt) {
        const int pathogen = flora.pick(m_random);
        if (std::find(found.begin(), found.end(), pathogen) == found.end())
            found.push_back(pathogen);
    }
    for (size_t n = 0; n < 4; ++n)
        row.add(n < found.size() ? m_pathogens.codes[size_t(found[n])] : kEmpty);
    row.add(m_random.chance(0.1) ? QVariant(text(kCauseTexts[m_random.below(int(std::size(kCauseTexts)))]))
                                 : kEmpty);
    row.add(m_subcutaneous(m_random.chance(organSpace ? 0.05 : 0.3)));
    row.add(m_leakage(organSpace && kDepartments[procedure.department].bowel && m_random.chance(0.35)));
    row.add(m_residual(organSpace && m_random.chance(0.25)));
}

void RecordWriter::addFreeItems(RecordStatement& row, bool infection)
{
    for (const FreeSlot& slot : m_freeSlots) {
        const bool used = slot.inUse && (!slot.isInfection() || infection);
        if (slot.isCheck())
            row.add(used && m_random.chance(0.2) ? kChecked : kUnchecked);
        else if (!used || slot.values.empty() || (!slot.isList() && !slot.required && !m_random.chance(0.3)))
            row.add(kEmpty);
        else
            row.add(m_random.pick(slot.values));
    }
}

Summary RecordWriter::run(int records)
{
    Summary summary;
    summary.records = records;
    summary.patients = int(m_patients.all.size());
    summary.staff = m_staff.count;
    summary.wards = int(std::size(kWards));

    const Weighted admissionPlanned({0.10, 0.50, 0.15, 0.08, 0.05, 0.04, 0.04, 0.04});
    const Weighted admissionEmergency({0.85, 0.15});
    const Weighted saveDelay({0.40, 0.30, 0.15, 0.05, 0.04, 0.03, 0.02, 0.01});
    const Weighted reportDelay({0.60, 0.25, 0.15});
    const double riskFactor[] = {0.7, 1.5, 2.5, 3.5};

    size_t dayIndex = 0;
    for (int i = 0; i < records; ++i) {
        // Operations fill the days in order, each day by its share.
        const double target = (i + 0.5) * m_calendar.cumulative.back() / records;
        while (m_calendar.cumulative[dayIndex] < target) {
            ++dayIndex;
            m_dayOperations.clear();
        }
        const QDate day = m_calendar.first.addDays(qint64(dayIndex));

        const int procedureIndex = m_procedureWeights.pick(m_random);
        const Procedure& procedure = m_procedures[size_t(procedureIndex)];
        const ProcedureFigures& figures = procedure.figures;
        const int patient = pickPatient(procedure, day, procedureIndex, (i + 0.5) / records);
        const bool emergency = m_random.chance(Calendar::isQuiet(day) ? 0.9 : figures.emergency);
        const bool robot = day >= kRobotFrom && m_random.chance(figures.robot);
        const bool endoscope = robot || m_random.chance(figures.endoscope);
        const bool implant = procedure.implantRequired || m_random.chance(figures.implant);
        const bool stoma = procedure.stoma && m_random.chance(0.2);
        const int age = m_patients.birthDates[size_t(patient)].daysTo(day) / 365;

        const int wound = (emergency && !figures.clean ? m_woundEmergency
                           : figures.clean             ? m_woundClean
                                                       : m_woundOther)
                              .pick(m_random);
        const int asa = (emergency ? m_asaEmergency : age >= 75 ? m_asaElderly : m_asaUsual).pick(m_random);
        const double minutes = figures.minutes * std::exp(0.3 * m_random.normal()) *
                               (endoscope ? 1.15 : 1.0) * (robot ? 1.3 : 1.0);
        const int opeTime = std::clamp(int(std::lround(minutes)), 10, 900);

        // Infection by the procedure's national rate, raised or lowered by the risk factors.
        const int risk = std::min(3, m_wound[size_t(wound)].point + m_asa[size_t(asa)].point +
                                         (opeTime > figures.minutes * 1.3 ? 1 : 0));
        const double infectionChance =
            figures.ssiRatePct / 100.0 * riskFactor[risk] * (endoscope ? 0.8 : 1.0);
        QDate infectionDay;
        if (m_random.chance(infectionChance))
            infectionDay = day.addDays(3 + int(27 * std::pow(m_random.unit(), 1.8)));
        if (infectionDay > m_options.today)
            infectionDay = QDate(); // not found yet
        const bool infection = infectionDay.isValid();
        if (infection)
            ++summary.infections;

        const QDate admission =
            day.addDays(-(emergency ? admissionEmergency : admissionPlanned).pick(m_random));
        const double stay =
            std::clamp(3.0 + figures.minutes / 15.0, 4.0, 30.0) * std::exp(0.3 * m_random.normal()) +
            (infection ? 10 : 0);
        const QDate discharge = day.addDays(std::clamp(int(std::lround(stay)), 3, 40));
        const QDate firstSave = pickDay(saveDelay, day);
        const QDate lastSave =
            infection ? std::max(firstSave, pickDay(reportDelay, infectionDay)) : firstSave;

        RecordStatement& row = infection ? *m_withInfection : *m_withoutInfection;
        row.start();
        row.add(m_patients.codes[size_t(patient)]);
        row.add(pickWard(procedure, emergency));
        row.add(m_days[admission].date);
        row.add(m_days[day].date);
        row.add(procedure.code);
        row.add(m_random.pick(m_staff.surgeonsByDepartment[size_t(procedure.department)]));
        row.add(opeTime / 60);
        row.add(opeTime % 60);
        row.add(opeTime);
        row.add(m_wound[size_t(wound)].code);
        row.add(m_asa[size_t(asa)].code);
        row.add(m_emergency(emergency));
        row.add(m_endoscope(endoscope));
        row.add(m_implant(implant));
        row.add(procedure.stoma ? m_stoma(stoma) : kEmpty);
        addInfection(row, procedure, infectionDay);
        row.add(discharge > m_options.today ? kNull : m_days[discharge].date);
        row.add(m_janisId);
        row.add(m_orvenId);
        row.add(timeOfDay(lastSave));
        row.add(kNull);
        addRecordId(row, firstSave);
        row.add(kEmpty);
        addFreeItems(row, infection);
        row.add(kEmpty);
        row.add(day >= kRobotFrom ? m_robot(robot) : kEmpty);
        row.exec();
    }
    return summary;
}

} // namespace

Summary generate(db::Connection& data, const Options& options)
{
    if (options.records < 1)
        throw std::invalid_argument("demo data needs at least one record");
    if (!options.today.isValid())
        throw std::invalid_argument("demo data needs the present day");
    Summary summary;
    data.write([&] {
        // About three operations per patient.
        RecordWriter writer(data, options, std::max(10, options.records / 3));
        summary = writer.run(options.records);
    });
    return summary;
}

} // namespace kovra::demo
