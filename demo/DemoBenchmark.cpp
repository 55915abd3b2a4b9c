#include "demo/DemoBenchmark.h"

#include "db/BenchmarkKinds.h"
#include "db/Connection.h"
#include "db/IndexLoads.h"
#include "demo/MissingRows.h"
#include "demo/OperationDraw.h"
#include "demo/Statements.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace kovra::demo {

namespace {

// JANIS breakdowns.
const QString kOpen = QStringLiteral("0");
const QString kEndoscopic = QStringLiteral("1");
const QString kWithoutStoma = QStringLiteral("10");
const QString kWithStoma = QStringLiteral("11");
// Any text in ENDOSCOPE_INDEX: the endoscope lowers the risk only at score 0, where the demo's draw
// and the ORVEN index agree.
const QString kOnlyAtScoreZero = QStringLiteral("0");

// JANIS rows with and without endoscope go to the most frequent procedures that the demo does both
// ways in good number.
constexpr size_t kEndoscopeBreakdowns = 3;
constexpr double kBothWaysFrom = 0.2;
constexpr double kBothWaysTo = 0.8;

// What the rows of one procedure are derived from.
struct Basis {
    QString code;
    double operations = 0; // of the report that the demo draws procedures by
    double ratePct = 0;    // overall infection rate
    double tTime = 0;      // minutes beyond which the demo counts an operation long
    double endoscopic = 0; // share of endoscopic operations
    bool stoma = false;
};

Basis basisOf(const Procedure& procedure)
{
    Basis basis;
    basis.code = procedure.code.toString();
    basis.operations = procedure.figures.operations;
    basis.ratePct = procedure.figures.ssiRatePct;
    basis.tTime = std::floor(procedure.figures.minutes * kLongOperation);
    basis.endoscopic = procedure.figures.endoscope;
    basis.stoma = procedure.stoma;
    return basis;
}

// A summary procedure as its members weigh in the demo's draw. At most one procedure of the figures
// has no operations, so members always weigh something.
Basis summaryBasis(const QString& code, const std::vector<Basis>& members)
{
    Basis summary;
    summary.code = code;
    for (const Basis& member : members)
        summary.operations += member.operations;
    for (const Basis& member : members) {
        const double weight = member.operations / summary.operations;
        summary.ratePct += weight * member.ratePct;
        summary.tTime += weight * member.tTime;
        summary.endoscopic += weight * member.endoscopic;
    }
    return summary;
}

// The demo's infection rate at `risk`, in percent with two decimals as benchmark tables give them,
// for operations of which the share `endoscopic` is endoscopic.
double demoRate(const Basis& basis, int risk, double endoscopic)
{
    const double rate = basis.ratePct * kRiskFactors[risk] * (1.0 - endoscopic * (1.0 - kEndoscopicRisk));
    return std::round(rate * 100.0) / 100.0;
}

const QStringList kColumns = {
    QStringLiteral("INDEX_KIND"),      QStringLiteral("OPE_CD"),     QStringLiteral("INDEX_DETAIL"),
    QStringLiteral("OPE_TIME"),        QStringLiteral("SIR_FLG"),    QStringLiteral("\"INDEX-1\""),
    QStringLiteral("INDEX0"),          QStringLiteral("INDEX1"),     QStringLiteral("INDEX2"),
    QStringLiteral("INDEX3"),          QStringLiteral("SUM_OPE_CD"), QStringLiteral("ENDOSCOPE_FLG"),
    QStringLiteral("ENDOSCOPE_INDEX"),
};
constexpr int kKeyColumns = 3;

// One M_INDEX row whose rates are for operations of which the share `endoscopic` is endoscopic.
QVariantList indexRow(db::BenchmarkKind kind, const Basis& basis, const QString& detail, double endoscopic,
                      const QVariant& summary = kNull)
{
    // ORVEN counts an endoscopic operation of score 0 at −1: its rate for 0 is that of open operations.
    const bool lowers = kind == db::BenchmarkKind::Orven && basis.endoscopic > 0;
    const QVariant rateAtMinus1 = lowers ? QVariant(demoRate(basis, 0, 1.0)) : kNull;
    QVariantList row{db::indexKind(kind), basis.code, detail, qlonglong(std::lround(basis.tTime)), true,
                     rateAtMinus1};
    for (int risk = 0; risk <= kHighestRisk; ++risk)
        row << demoRate(basis, risk, lowers && risk == 0 ? 0.0 : endoscopic);
    return row << summary << lowers << (lowers ? QVariant(kOnlyAtScoreZero) : kNull);
}

// A summary procedure totals the procedures whose codes it prefixes before "-".
bool totalledUnder(const Basis& procedure, const QString& summary)
{
    return !summary.isEmpty() && procedure.code.startsWith(summary + QLatin1Char('-'));
}

// The first M_OPE code not open for entry that totals at least two demo procedures; empty when there
// is none.
QString summaryCode(db::Connection& data, const std::vector<Basis>& procedures)
{
    QSqlQuery codes = data.exec(
        QStringLiteral("SELECT OPE_CD FROM M_OPE WHERE ENT_FLG = ? ORDER BY ORDER_NO, OPE_CD"), {false});
    while (codes.next()) {
        const QString code = codes.value(0).toString();
        if (std::ranges::count_if(
                procedures, [&](const Basis& procedure) { return totalledUnder(procedure, code); }) >= 2)
            return code;
    }
    return {};
}

// The procedures that get JANIS rows with and without endoscope.
std::vector<Basis> doneBothWays(std::vector<Basis> procedures)
{
    std::erase_if(procedures, [](const Basis& procedure) {
        return procedure.endoscopic < kBothWaysFrom || procedure.endoscopic > kBothWaysTo;
    });
    std::stable_sort(procedures.begin(), procedures.end(),
                     [](const Basis& a, const Basis& b) { return a.operations > b.operations; });
    procedures.resize(std::min(procedures.size(), kEndoscopeBreakdowns));
    return procedures;
}

} // namespace

int addInventedBenchmarks(db::Connection& data, const std::vector<Procedure>& procedures, const QDateTime& at)
{
    std::vector<Basis> bases;
    for (const Procedure& procedure : procedures)
        bases.push_back(basisOf(procedure));
    const QString summary = summaryCode(data, bases);
    std::vector<Basis> members;
    for (const Basis& basis : bases)
        if (totalledUnder(basis, summary))
            members.push_back(basis);

    std::vector<QVariantList> rows;
    for (const db::BenchmarkKind kind : db::kBenchmarkKinds) {
        for (const Basis& basis : bases)
            rows.push_back(indexRow(kind, basis, db::kBaseRowDetail, basis.endoscopic,
                                    totalledUnder(basis, summary) ? QVariant(summary) : kNull));
        if (!members.empty()) {
            const Basis total = summaryBasis(summary, members);
            rows.push_back(indexRow(kind, total, db::kBaseRowDetail, total.endoscopic));
        }
    }
    for (const Basis& basis : doneBothWays(bases)) {
        rows.push_back(indexRow(db::BenchmarkKind::Janis, basis, kOpen, 0.0));
        rows.push_back(indexRow(db::BenchmarkKind::Janis, basis, kEndoscopic, 1.0));
    }
    // The demo's infection draw does not look at the stoma: both rows hold the procedure's rates.
    const auto stoma = std::ranges::max_element(
        bases, {}, [](const Basis& basis) { return basis.stoma ? basis.operations : -1.0; });
    if (stoma != bases.end() && stoma->stoma) {
        rows.push_back(indexRow(db::BenchmarkKind::Janis, *stoma, kWithoutStoma, stoma->endoscopic));
        rows.push_back(indexRow(db::BenchmarkKind::Janis, *stoma, kWithStoma, stoma->endoscopic));
    }

    // A benchmark that holds rows already (a hospital's official table, or an earlier demo run) is
    // left as it is: invented figures never mix with official ones in one benchmark.
    QSet<int> filled;
    QSqlQuery kinds = data.exec(QStringLiteral("SELECT DISTINCT INDEX_KIND FROM M_INDEX"));
    while (kinds.next())
        filled.insert(kinds.value(0).toInt());
    MissingRows stored(data, QStringLiteral("M_INDEX"), kColumns, kKeyColumns);
    QMap<int, int> addedPerKind;
    for (const QVariantList& row : rows) {
        const int kind = row.at(0).toInt();
        if (!filled.contains(kind) && stored.add(row))
            ++addedPerKind[kind];
    }
    int added = 0;
    for (auto kind = addedPerKind.cbegin(); kind != addedPerKind.cend(); ++kind) {
        db::index_loads::record(data, {kind.key(), kInventedBenchmarkSource, QString(), at, kind.value()});
        added += kind.value();
    }
    return added;
}

} // namespace kovra::demo
