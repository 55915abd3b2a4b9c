// Saving and loading one surgery record in a data database of 1,000 records and in one of 1,000,000
// (demo data): the save is the duplicate check on patient, operation date and procedure plus the
// insert with its record ID draw; the load reads a stored record into the form. Both should take
// about as long in the large database as in the small one: goal, the large database's time at most
// twice the small one's. The two databases take turns in rounds that alternate which goes first; the
// medians and the median of the rounds' ratios with their spread are printed, since the machines are
// noisy. Each database must afterwards hold its records and one more for every save.
// Usage: bench_ope_store [large record count] (default 1,000,000).

#include "bench/BenchSupport.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/Schema.h"
#include "demo/DemoData.h"
#include "libs/common/FormDate.h"
#include "libs/input_ope/CodeLists.h"
#include "libs/input_ope/FreeItemDefinitions.h"
#include "libs/input_ope/OpeStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <exception>
#include <memory>
#include <random>
#include <stdexcept>

using namespace kovra;

namespace {

constexpr int kRounds = 7;
constexpr int kSavesPerRound = 50;
constexpr int kLoadsPerRound = 2000;
constexpr double kGoalRatio = 2;
const QDate kToday(2026, 6, 15);

class Database {
public:
    Database(const QString& folder, int records)
        : m_records(records)
    {
        const QString path = folder + QStringLiteral("/ope-%1.db").arg(records);
        db::schema::createDataDatabase(path, db::schema::DataContent::Installed);
        m_data = std::make_unique<db::Connection>(path);
        QElapsedTimer timer;
        timer.start();
        demo::generate(*m_data, {.records = records, .today = kToday});
        m_generateSeconds = double(timer.nsecsElapsed()) / 1e9;

        m_lists = input_ope::readCodeLists(*m_data, input_ope::Mode::StoredRecord);
        m_definitions = input_ope::readFreeItemDefinitions(*m_data);
        // A realistic form to save: a stored record as the screen would show it.
        m_form = input_ope::loadRecord(*m_data, 1, m_lists, m_definitions)->form;
        m_record.janisId = QStringLiteral("12345");
        m_record.orvenId = QStringLiteral("678");
    }

    int records() const { return m_records; }
    double generateSeconds() const { return m_generateSeconds; }

    // The milliseconds of one round of saves.
    double saveRound()
    {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kSavesPerRound; ++i, ++m_saves) {
            input_ope::OpeForm form = m_form;
            form.opeDate = common::formatFormDate(kToday.addDays(-(m_saves % 900)));
            m_data->scalar(
                QStringLiteral("SELECT count(*) FROM T_OPE WHERE PREF_CD = ? AND OPE_DATE = ? AND "
                               "OPE_CD = ? AND OPE_NO <> ?"),
                {form.prefCd, db::dialect::dateValue(common::parseFormDate(form.opeDate)), form.opeCd, 0});
            input_ope::insertRecord(*m_data, form, m_definitions, m_record, QDateTime(kToday, QTime(12, 0)));
        }
        return double(timer.nsecsElapsed()) / 1e6;
    }

    // The milliseconds of one round of loads of records chosen at random.
    double loadRound(std::mt19937& random)
    {
        std::uniform_int_distribution<qint64> pick(1, m_records);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kLoadsPerRound; ++i) {
            if (!input_ope::loadRecord(*m_data, pick(random), m_lists, m_definitions))
                throw std::runtime_error("a demo record is missing");
        }
        return double(timer.nsecsElapsed()) / 1e6;
    }

    // Throws unless the database holds its demo records and one more for every save.
    void requireSaves() const
    {
        if (m_data->scalar(QStringLiteral("SELECT count(*) FROM T_OPE")).toLongLong() != m_records + m_saves)
            throw std::runtime_error("a save stored no record");
    }

private:
    int m_records;
    qint64 m_saves = 0;
    double m_generateSeconds = 0;
    std::unique_ptr<db::Connection> m_data;
    input_ope::CodeLists m_lists;
    input_ope::FreeItemDefinitions m_definitions;
    input_ope::OpeForm m_form;
    input_ope::RecordContext m_record;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int largeCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1'000'000;
    QTextStream out(stdout);
    try {
        QTemporaryDir folder;
        Database small(folder.path(), 1'000);
        Database large(folder.path(), largeCount);
        out << QStringLiteral("demo data: %1 records in %2 s, %3 records in %4 s\n")
                   .arg(small.records())
                   .arg(small.generateSeconds(), 0, 'f', 1)
                   .arg(large.records())
                   .arg(large.generateSeconds(), 0, 'f', 1);
        out.flush();

        const QString smallName = QStringLiteral("%1 records").arg(small.records());
        const QString largeName = QStringLiteral("%1 records").arg(large.records());
        const auto report = [&](const QString& what, int perRound, const bench::Comparison& comparison) {
            out << QStringLiteral("%1, %2 a round: %3 µs each with %4, %5 µs with %6\n  %7 (goal ≤ %8): %9\n")
                       .arg(what)
                       .arg(perRound)
                       .arg(bench::median(comparison.reference) * 1e3 / perRound, 0, 'f', 1)
                       .arg(smallName)
                       .arg(bench::median(comparison.ours) * 1e3 / perRound, 0, 'f', 1)
                       .arg(largeName)
                       .arg(comparison.summary(smallName, largeName))
                       .arg(kGoalRatio)
                       .arg(QLatin1String(bench::verdict(comparison.ratio() <= kGoalRatio)));
            out.flush();
        };
        const bench::Comparison saves = bench::Comparison::run(
            kRounds, [&] { return large.saveRound(); }, [&] { return small.saveRound(); });
        small.requireSaves();
        large.requireSaves();
        report(QStringLiteral("save (duplicate check + record ID draw + insert)"), kSavesPerRound, saves);
        std::mt19937 random(7);
        const bench::Comparison loads = bench::Comparison::run(
            kRounds, [&] { return large.loadRound(random); }, [&] { return small.loadRound(random); });
        report(QStringLiteral("load of a stored record"), kLoadsPerRound, loads);
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromStdString(error.what()) << '\n';
        return 1;
    }
    return 0;
}
