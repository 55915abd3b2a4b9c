// The previous generation's import of N old surgery records against `kovra-admin demo N`, which
// writes the same number of records with their masters, on the same machine in the same run. The old
// data are a file of the previous generation's tables in SQLite (the source the import's tests read),
// made by this program: N records, one ward row and five free item rows each, a patient for every
// fifth record, and the staff, code lists, free items and settings a hospital has. Both sides run as
// child processes on a fresh copy of the data database that `kovra-admin init` made, in rounds that
// alternate which goes first; after each, outside the timing, the data database must hold the N
// records. Wall and CPU times are medians. Goal: the import takes at most 3 times the demo (the median
// of the rounds' ratios; their spread is printed beside it).
// The import stores every staff password as its own Argon2id hash (deliberately slow, about 0.2 s of
// CPU each), where the demo hashes its one demo password once; so the import of the masters alone
// (no records) is measured too, and the records' share of the import is shown beside the whole.
// Peak memory is the children's maximum resident set from getrusage (wait4); it can't be less than
// what this process held when it started them, so the old data are made by a child too and this
// process stays small (its own peak is printed as the floor). Goal: the import's peak does not grow
// with the number of records.
// Usage: bench_prevgen_import [records…] (default 20000 100000). The machine may be shared with
// others: compare the ratios of one run, not the times of two.

#include "base/ProgramFolder.h"
#include "bench/BenchSupport.h"
#include "db/Connection.h"
#include "db/PreparedStatement.h"
#include "libs/system_setting/OldSqliteSource.h"
#include "libs/system_setting/PreviousGenerationImport.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <sys/resource.h>
#include <vector>

using namespace kovra;

namespace {

constexpr int kRounds = 3;
constexpr double kGoalRatio = 3.0;
// Peaks within this factor of the smallest run's count as flat: the engine's caches and Qt's own
// allocations vary a little from run to run.
constexpr double kFlatPeakFactor = 1.25;
constexpr int kFreeItemRowsPerRecord = 5;
constexpr int kRecordsPerPatient = 5;
constexpr int kStaff = 40;
constexpr int kWards = 12;
// The children's maximum resident set from wait4, as the head of this file says.
constexpr bench::ChildPeak kChildPeak = bench::ChildPeak::MaxResidentSet;

const char* const kOldTables = R"(
CREATE TABLE "M_ｺﾝﾄﾛｰﾙ" (KEY項目 TEXT, 病院名 TEXT, 病院ID TEXT, 施設ｺｰﾄﾞ TEXT, 職員ID桁数 INTEGER, 患者ID桁数 INTEGER);
CREATE TABLE M_ASA (ASA分類 INTEGER, 内容 TEXT, ﾎﾟｲﾝﾄ INTEGER, 厚労省コード TEXT);
CREATE TABLE M_遺残膿瘍 (遺残膿瘍ｺｰﾄﾞ TEXT, 内容 TEXT, 順序 INTEGER);
CREATE TABLE M_緊急 (緊急ｺｰﾄﾞ TEXT, 内容 TEXT, 順序 INTEGER);
CREATE TABLE M_手術部位感染 (手術部位感染ｺｰﾄﾞ TEXT, 内容 TEXT, 分類ｺｰﾄﾞ TEXT, 分類 TEXT, 表示順 INTEGER);
CREATE TABLE M_人工肛門 (人工肛門ｺｰﾄﾞ TEXT, 内容 TEXT, 順序 INTEGER);
CREATE TABLE M_性別 (性別ｺｰﾄﾞ TEXT, 性 TEXT, 表示順 INTEGER);
CREATE TABLE M_創汚染 (創汚染ｺｰﾄﾞ INTEGER, 内容 TEXT, 定義 TEXT, ﾎﾟｲﾝﾄ INTEGER, 厚労省コード TEXT);
CREATE TABLE M_内視鏡 (内視鏡ｺｰﾄﾞ TEXT, 内容 TEXT, 順序 INTEGER);
CREATE TABLE M_皮下膿瘍 (皮下膿瘍ｺｰﾄﾞ TEXT, 内容 TEXT, 順序 INTEGER);
CREATE TABLE M_縫合不全 (縫合不全ｺｰﾄﾞ TEXT, 内容 TEXT, 順序 INTEGER);
CREATE TABLE M_埋入物 (埋入ｺｰﾄﾞ TEXT, 内容 TEXT, 順序 INTEGER);
CREATE TABLE S_任意項目 (情報区分 INTEGER, 項目区分 INTEGER, 項目連番 INTEGER, 項目名称 TEXT, 必須項目 YESNO, 有効 YESNO);
CREATE TABLE M_任意項目 (情報区分 INTEGER, 項目区分 INTEGER, 項目連番 INTEGER, 項目コード TEXT, 項目内容 TEXT, 表示順 INTEGER);
CREATE TABLE M_患者 (患者ｺｰﾄﾞ TEXT, 患者名 TEXT, "患者名（ｶﾅ）" TEXT, 生年月日 DATETIME, 性別 TEXT);
CREATE TABLE M_病棟 (病棟ID TEXT, 病棟名 TEXT, 病棟FLG YESNO, 表示順 INTEGER);
CREATE TABLE M_菌名 (コード TEXT, 名前 TEXT, 表示順 INTEGER, JANIS有無 YESNO);
CREATE TABLE M_職員 (社員ID TEXT, 氏名漢字 TEXT, 氏名ｶﾅ TEXT, 職種 TEXT, 入力制限 YESNO, 統計制限 YESNO, エクスポート制限 YESNO, マスタ制限 YESNO, 所属 TEXT, 在籍 YESNO, ﾊﾟｽﾜｰﾄﾞ TEXT);
CREATE TABLE M_術式 (術式ｺｰﾄﾞ TEXT, 手術手技 TEXT, 説明 TEXT, 表示順 INTEGER, 有効 YESNO, 人工肛門有無 YESNO);
CREATE TABLE T_ﾒｲﾝ (登録番号 INTEGER, 患者ｺｰﾄﾞ TEXT, 入院日 DATETIME, 手術日 DATETIME, 術式ｺｰﾄﾞ TEXT, 手術医ｺｰﾄﾞ TEXT,
    手術時間 INTEGER, 手術分 INTEGER, 創汚染ｺｰﾄﾞ INTEGER, ASA分類 INTEGER, 緊急手術 TEXT, 内視鏡的手技 TEXT, 埋入物 TEXT,
    人工肛門 TEXT, 手術部位の感染日 DATETIME, 感染ｺｰﾄﾞ TEXT, 検体 TEXT, 起炎菌ｺｰﾄﾞ TEXT, 起炎菌ｺｰﾄﾞ2 TEXT, 起炎菌ｺｰﾄﾞ3 TEXT,
    起炎菌ｺｰﾄﾞ4 TEXT, SSI推定原因 TEXT, "SSI推定原因（皮下膿瘍）" TEXT, "SSI推定原因（縫合不全）" TEXT,
    "SSI推定原因（遺残膿瘍）" TEXT, 退院日 DATETIME, 病院ID TEXT, 施設ｺｰﾄﾞ TEXT, 登録日 DATETIME, "管理ID-登録年" TEXT,
    "管理ID-登録月" TEXT, "管理ID-ｼﾘｱﾙ番号" INTEGER, 管理ID下9桁 TEXT);
CREATE TABLE T_病棟 (登録番号 INTEGER, 病棟ID TEXT);
CREATE TABLE T_任意項目 (登録番号 INTEGER, 情報区分 INTEGER, 項目区分 INTEGER, 項目連番 INTEGER, 入力内容 TEXT);
INSERT INTO "M_ｺﾝﾄﾛｰﾙ" VALUES ('1', '試験病院', '12345', '123', 5, 10);
INSERT INTO M_ASA VALUES (1, 'ASA1', 0, '1'), (2, 'ASA2', 0, '2'), (3, 'ASA3', 1, '3'), (4, 'ASA4', 1, '4'), (5, 'ASA5', 1, '5');
INSERT INTO M_遺残膿瘍 VALUES ('0', 'なし', 1), ('1', 'あり', 2);
INSERT INTO M_緊急 VALUES ('0', '待機', 1), ('1', '緊急', 2);
INSERT INTO M_手術部位感染 VALUES ('1', '表層切開創', '1', '切開創', 1), ('2', '深部切開創', '1', '切開創', 2), ('3', '臓器・体腔', '2', '臓器', 3);
INSERT INTO M_人工肛門 VALUES ('0', 'なし', 1), ('1', 'あり', 2);
INSERT INTO M_性別 VALUES ('M', '男', 1), ('F', '女', 2);
INSERT INTO M_創汚染 VALUES (1, '清潔', '清潔創', 0, '1'), (2, '準清潔', '準清潔創', 0, '2'), (3, '汚染', '汚染創', 1, '3'), (4, '感染', '感染創', 1, '4');
INSERT INTO M_内視鏡 VALUES ('0', 'なし', 1), ('1', 'あり', 2);
INSERT INTO M_皮下膿瘍 VALUES ('0', 'なし', 1), ('1', 'あり', 2);
INSERT INTO M_縫合不全 VALUES ('0', 'なし', 1), ('1', 'あり', 2);
INSERT INTO M_埋入物 VALUES ('0', 'なし', 1), ('1', 'あり', 2);
INSERT INTO S_任意項目 VALUES (1, 2, 1, '術前リスト', -1, -1), (1, 3, 1, 'ドレーン', 0, -1), (1, 1, 1, '手術メモ', 0, -1),
    (2, 2, 1, '感染リスト', 0, -1), (2, 3, 1, '再手術', 0, -1), (2, 1, 1, '感染メモ', 0, -1);
INSERT INTO M_任意項目 VALUES (1, 2, 1, 'A', '選択A', 1), (1, 2, 1, 'B', '選択B', 2), (2, 2, 1, 'X', '感染X', 1);
INSERT INTO M_菌名 VALUES ('V01', '黄色ブドウ球菌', 1, -1), ('V02', '大腸菌', 2, -1), ('V03', '緑膿菌', 3, 0);
INSERT INTO M_術式 VALUES ('APPY', '虫垂切除', '虫垂', 1, -1, 0), ('CHOL', '胆嚢切除', '胆嚢', 2, -1, 0),
    ('COLO', '結腸手術', '結腸', 3, -1, -1), ('REC', '直腸手術', '直腸', 4, -1, -1), ('HER', 'ヘルニア', 'ヘルニア', 5, -1, 0);
)";

const char* const kProcedures[] = {"APPY", "CHOL", "COLO", "REC", "HER"};

QString padded(qint64 number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

QString dateTimeText(const QDate& date)
{
    return date.toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
}

// The old data: masters, `records` surgery records and their ward and free item rows.
void makeOldData(const QString& path, qint64 records)
{
    QFile::remove(path);
    db::Connection old(path, db::Connection::Mode::Create);
    old.execScript(QString::fromUtf8(kOldTables));
    QRandomGenerator random(20240401);
    old.write([&] {
        db::PreparedStatement ward(old, QStringLiteral("INSERT INTO M_病棟 VALUES (?, ?, -1, ?)"));
        for (int i = 1; i <= kWards; ++i)
            ward.run(
                {QStringLiteral("W%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("%1病棟").arg(i), i});
        db::PreparedStatement staff(
            old, QStringLiteral("INSERT INTO M_職員 VALUES (?, ?, 'ｼｹﾝ', ?, 0, 0, 0, 0, '外科', -1, ?)"));
        for (int i = 1; i <= kStaff; ++i)
            staff.run({QStringLiteral("D") + padded(i, 4), QStringLiteral("試験 職員%1").arg(i),
                       i % 2 ? QStringLiteral("医師") : QStringLiteral("看護師"),
                       QStringLiteral("pass%1").arg(i)});
        db::PreparedStatement patient(old, QStringLiteral("INSERT INTO M_患者 VALUES (?, ?, 'ｶﾝｼﾞｬ', ?, ?)"));
        const qint64 patients = std::max<qint64>(1, records / kRecordsPerPatient);
        for (qint64 i = 1; i <= patients; ++i)
            patient.run({padded(i, 10), QStringLiteral("患者 %1").arg(i),
                         dateTimeText(QDate(1930, 1, 1).addDays(random.bounded(25000))),
                         i % 2 ? QStringLiteral("M") : QStringLiteral("F")});

        db::PreparedStatement record(
            old, QStringLiteral("INSERT INTO T_ﾒｲﾝ VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        db::PreparedStatement recordWard(old, QStringLiteral("INSERT INTO T_病棟 VALUES (?, ?)"));
        db::PreparedStatement freeItem(old, QStringLiteral("INSERT INTO T_任意項目 VALUES (?, ?, ?, ?, ?)"));
        const QDate first(2010, 1, 1);
        for (qint64 number = 1; number <= records; ++number) {
            const QDate operation = first.addDays(number * 3650 / std::max<qint64>(records, 1));
            const QDate admission = operation.addDays(-int(random.bounded(5)));
            const bool infected = random.bounded(100) < 5;
            const QVariant none;
            const int serial = int(number % 99999) + 1;
            record.run({number,
                        padded(1 + random.bounded(int(patients)), 10),
                        dateTimeText(admission),
                        dateTimeText(operation),
                        QLatin1String(kProcedures[random.bounded(5)]),
                        QStringLiteral("D") + padded(1 + 2 * random.bounded(kStaff / 2), 4),
                        random.bounded(6),
                        random.bounded(60),
                        1 + random.bounded(4),
                        1 + random.bounded(5),
                        QString::number(random.bounded(2)),
                        QString::number(random.bounded(2)),
                        QString::number(random.bounded(2)),
                        QString::number(random.bounded(2)),
                        infected ? QVariant(dateTimeText(operation.addDays(7))) : none,
                        infected ? QVariant(QStringLiteral("1")) : none,
                        infected ? QStringLiteral("1") : QStringLiteral("0"),
                        infected ? QVariant(QStringLiteral("V01")) : none,
                        none,
                        none,
                        none,
                        infected ? QVariant(QStringLiteral("創部発赤")) : none,
                        none,
                        none,
                        none,
                        dateTimeText(operation.addDays(10)),
                        QStringLiteral("12345"),
                        QStringLiteral("123"),
                        dateTimeText(operation.addDays(1)),
                        operation.toString(QStringLiteral("yy")),
                        operation.toString(QStringLiteral("MM")),
                        serial,
                        operation.toString(QStringLiteral("yyMM")) + padded(serial, 5)});
            recordWard.run(
                {number, QStringLiteral("W%1").arg(1 + random.bounded(kWards), 2, 10, QLatin1Char('0'))});
            // kFreeItemRowsPerRecord rows: a list, a check and a text of the operation, a check and an
            // empty text of the infection section (old item types 2 list, 3 check, 1 text).
            freeItem.run({number, 1, 2, 1, random.bounded(2) ? QStringLiteral("A") : QStringLiteral("B")});
            freeItem.run({number, 1, 3, 1, random.bounded(2) ? QStringLiteral("-1") : QStringLiteral("0")});
            freeItem.run({number, 1, 1, 1, QStringLiteral("手術メモ %1").arg(number)});
            freeItem.run({number, 2, 3, 1, QStringLiteral("0")});
            freeItem.run({number, 2, 1, 1, QString()});
        }
    });
}

// The import of the old data into the data database, as the settings screen runs it.
void importOldData(const QString& oldPath, const QString& dataPath)
{
    system_setting::OldSqliteSource source(oldPath);
    db::Connection data(dataPath);
    system_setting::importPreviousGeneration(data, source);
}

qint64 recordCount(const QString& dataPath)
{
    db::Connection data(dataPath);
    return data.scalar(QStringLiteral("SELECT COUNT(*) FROM T_OPE")).toLongLong();
}

double ownMaxResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

struct SizeResult {
    qint64 records = 0;
    double demoMs = 0, demoCpuMs = 0, demoPeak = 0;
    double importMs = 0, importCpuMs = 0, importPeak = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    QTextStream out(stdout);
    try {
        // What each child does.
        if (arguments.value(0) == QLatin1String("--make-old")) {
            makeOldData(arguments.value(1), arguments.value(2).toLongLong());
            return 0;
        }
        if (arguments.value(0) == QLatin1String("--import")) {
            importOldData(arguments.value(1), arguments.value(2));
            return 0;
        }

        std::vector<qint64> sizes;
        for (const QString& argument : arguments)
            sizes.push_back(argument.toLongLong());
        if (sizes.empty())
            sizes = {20'000, 100'000};
        QTemporaryDir temporary;
        const QString base = temporary.path();
        const QString self = QCoreApplication::applicationFilePath();
        const QString folder = base + QStringLiteral("/program");
        QDir().mkpath(folder);
        const QString admin = folder + QStringLiteral("/kovra-admin");
        bench::copyFile(QStringLiteral(KOVRA_ADMIN), admin);
        const QString log = base + QStringLiteral("/child.log");
        bench::runChild(admin, {QStringLiteral("init")}, log, kChildPeak);
        const QString dataFile = folder + u'/' + db::kDataFileName;
        const QString initialised = base + QStringLiteral("/initialised.rivoz");
        bench::copyFile(dataFile, initialised);

        // The masters alone: what the import costs whatever the number of records.
        const QString mastersFile = base + QStringLiteral("/RIVAZUVE_DB-masters.sqlite");
        bench::runChild(self, {QStringLiteral("--make-old"), mastersFile, QStringLiteral("0")}, log,
                        kChildPeak);
        std::vector<double> masters, mastersCpu;
        for (int round = 0; round < kRounds; ++round) {
            bench::copyFile(initialised, dataFile);
            const bench::ChildRun run =
                bench::runChild(self, {QStringLiteral("--import"), mastersFile, dataFile}, log, kChildPeak);
            masters.push_back(run.ms);
            mastersCpu.push_back(run.cpuMs);
        }
        const double mastersMs = bench::median(masters);
        const double mastersCpuMs = bench::median(mastersCpu);
        out << QStringLiteral(
                   "masters alone (%1 staff passwords hashed, no records): import %2 ms (CPU %3 ms)\n")
                   .arg(kStaff)
                   .arg(mastersMs, 0, 'f', 0)
                   .arg(mastersCpuMs, 0, 'f', 0);
        out.flush();

        std::vector<SizeResult> results;
        for (const qint64 records : sizes) {
            const QString oldFile = base + QStringLiteral("/RIVAZUVE_DB.sqlite");
            const double start = bench::nowMs();
            bench::runChild(self, {QStringLiteral("--make-old"), oldFile, QString::number(records)}, log,
                            kChildPeak);
            out << QStringLiteral("old data: %1 records, %2 free item rows, %3 bytes, made in %4 s\n")
                       .arg(records)
                       .arg(records * kFreeItemRowsPerRecord)
                       .arg(QFileInfo(oldFile).size())
                       .arg((bench::nowMs() - start) / 1000.0, 0, 'f', 1);
            out.flush();
            std::vector<double> demoCpu, demoPeak, importCpu, importPeak;
            const auto requireRecords = [&](const char* who) {
                if (recordCount(dataFile) != records)
                    throw std::runtime_error(std::string(who) + " stored a different number of records");
            };
            const bench::Comparison comparison = bench::Comparison::run(
                kRounds,
                [&] {
                    bench::copyFile(initialised, dataFile);
                    const bench::ChildRun run = bench::runChild(
                        self, {QStringLiteral("--import"), oldFile, dataFile}, log, kChildPeak);
                    importCpu.push_back(run.cpuMs);
                    importPeak.push_back(run.peakMegabytes);
                    requireRecords("the import");
                    return run.ms;
                },
                [&] {
                    bench::copyFile(initialised, dataFile);
                    const bench::ChildRun run = bench::runChild(
                        admin, {QStringLiteral("demo"), QString::number(records)}, log, kChildPeak);
                    demoCpu.push_back(run.cpuMs);
                    demoPeak.push_back(run.peakMegabytes);
                    requireRecords("kovra-admin demo");
                    return run.ms;
                });
            results.push_back({records, bench::median(comparison.reference), bench::median(demoCpu),
                               bench::median(demoPeak), bench::median(comparison.ours),
                               bench::median(importCpu), bench::median(importPeak)});
            const SizeResult& result = results.back();
            out << QStringLiteral("%1 records: previous-generation import against kovra-admin demo %1, each "
                                  "storing the %1 records\n")
                       .arg(records);
            out << QStringLiteral("  %1 (goal ≤ %2): %3\n")
                       .arg(comparison.summary(QStringLiteral("demo"), QStringLiteral("import")))
                       .arg(kGoalRatio)
                       .arg(QLatin1String(bench::verdict(comparison.ratio() <= kGoalRatio)));
            out << QStringLiteral(
                       "  CPU time: import %1 ms, demo %2 ms, import/demo %3; peak memory: import %4 "
                       "MB, demo %5 MB\n")
                       .arg(result.importCpuMs, 0, 'f', 0)
                       .arg(result.demoCpuMs, 0, 'f', 0)
                       .arg(result.importCpuMs / result.demoCpuMs, 0, 'f', 2)
                       .arg(result.importPeak, 0, 'f', 1)
                       .arg(result.demoPeak, 0, 'f', 1);
            out << QStringLiteral("  the records' share (import − masters alone): %1 ms (CPU %2 ms); /demo "
                                  "%3 (CPU %4)\n")
                       .arg(result.importMs - mastersMs, 0, 'f', 0)
                       .arg(result.importCpuMs - mastersCpuMs, 0, 'f', 0)
                       .arg((result.importMs - mastersMs) / result.demoMs, 0, 'f', 2)
                       .arg((result.importCpuMs - mastersCpuMs) / result.demoCpuMs, 0, 'f', 2);
            out.flush();
        }
        const auto smallest =
            std::min_element(results.begin(), results.end(),
                             [](const SizeResult& a, const SizeResult& b) { return a.records < b.records; });
        const auto largest =
            std::max_element(results.begin(), results.end(),
                             [](const SizeResult& a, const SizeResult& b) { return a.records < b.records; });
        const double growth = largest->importPeak / smallest->importPeak;
        out << QStringLiteral(
                   "\nimport peak memory %1 MB at %2 records, %3 MB at %4 records: ×%5 (flat: ≤ ×%6): %7\n")
                   .arg(smallest->importPeak, 0, 'f', 1)
                   .arg(smallest->records)
                   .arg(largest->importPeak, 0, 'f', 1)
                   .arg(largest->records)
                   .arg(growth, 0, 'f', 2)
                   .arg(kFlatPeakFactor)
                   .arg(QLatin1String(bench::verdict(growth <= kFlatPeakFactor)));
        out << QStringLiteral("(floor of every child's peak: this process's own, %1 MB)\n")
                   .arg(ownMaxResidentMegabytes(), 0, 'f', 1);
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
    return 0;
}
