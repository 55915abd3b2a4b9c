/*
 * Builds group counts and benchmark rates by hand, runs them through lineMeasures and, for totals,
 * passes the resulting lines on to totalLineMeasures, then compares rates, expected infections E,
 * SIR and interval with figures worked out by hand. The arrays run from slot 0 for risk index −1
 * to slot 4 for 3, and riskSlot turns an index into its slot. Missing data is treated in two ways:
 * a single line can leave its −1 column blank and shows rate 0 where the benchmark has none,
 * whereas a total counts blanks as 0 and works out its own rates.
 */
#include "libs/output_analyze/LineMeasures.h"

#include <QtTest>
#include <vector>

using namespace kovra::output_analyze;

namespace {

// Counts of a group with the given operations and infections per risk-index value (−1 … 3), plus
// `undetermined` operations whose risk index is "-" with `undeterminedInfections` among them.
GroupCounts groupOf(std::array<int, kRiskValueCount> operations, std::array<int, kRiskValueCount> infections,
                    int undetermined = 0, int undeterminedInfections = 0)
{
    // The totals start from the undetermined operations and then take in the five slots, so those
    // operations count in the group but in no column. With {0, 10, 4, 3, 0} and 2 undetermined,
    // operations ends at 19.
    GroupCounts counts{.operations = undetermined, .infections = undeterminedInfections};
    counts.operationsByIndex = operations;
    counts.infectionsByIndex = infections;
    for (std::size_t slot = 0; slot < kRiskValueCount; ++slot) {
        counts.operations += operations[slot];
        counts.infections += infections[slot];
    }
    return counts;
}

std::optional<double> optionalDouble(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
}

std::optional<int> optionalInt(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

} // namespace

class LineMeasuresTest : public QObject {
    Q_OBJECT

private slots:
    void tenOperationsWithTwoInfections();
    void noBenchmarkRateLeavesTheSirUncomputable();
    void infectionsOutsideTheRatedValuesRaiseTheSir();
    void riskValue_data();
    void riskValue();
    void totalSumsItsMembers();
    void totalWithoutExpectedInfections();
};

void LineMeasuresTest::tenOperationsWithTwoInfections()
{
    BenchmarkRates rates;
    rates[riskSlot(0)] = 5.00;
    const LineMeasures line = lineMeasures(groupOf({0, 10, 0, 0, 0}, {0, 2, 0, 0, 0}), rates);

    QCOMPARE(line.operations, 10);
    QCOMPARE(line.infections, 2);
    QCOMPARE(line.rate, 20.0);
    QCOMPARE(line.byIndex[riskSlot(0)].rate, 20.0);
    QCOMPARE(line.expected, 0.5);
    QCOMPARE(line.storedExpected, 0.5);
    QVERIFY(line.sir);
    QCOMPARE(*line.sir, 4.0);
    QCOMPARE(line.sirCell(), QVariant(4.0));
    // The interval goes with the line: s = 2 against E = 0.5, flagged as E < 1.
    QVERIFY(line.interval.lower && qAbs(*line.interval.lower - 0.670658111) < 1e-6);
    QVERIFY(line.interval.unstable);
}

// Without rates E is 0 and can't be divided by, so the SIR and the interval stay empty and the
// cell carries a text, whose leading space is part of the comparison. The line's own rate needs no
// benchmark: 3 infections in 15 operations give 20.
void LineMeasuresTest::noBenchmarkRateLeavesTheSirUncomputable()
{
    const LineMeasures line = lineMeasures(groupOf({0, 10, 5, 0, 0}, {0, 2, 1, 0, 0}), BenchmarkRates{});

    QCOMPARE(line.expected, 0.0);
    QCOMPARE(line.sir, std::nullopt);
    QCOMPARE(line.sirCell(), QVariant(QStringLiteral(" 算定不能")));
    QCOMPARE(line.rate, 20.0);
    QCOMPARE(line.interval.lower, std::nullopt);
    QCOMPARE(line.interval.pValue, std::nullopt);
}

void LineMeasuresTest::infectionsOutsideTheRatedValuesRaiseTheSir()
{
    BenchmarkRates rates;
    rates[riskSlot(0)] = 5.00;
    rates[riskSlot(1)] = 10.00;
    // Index 0: 10 operations, 2 infections; index 1: 4 and 0; index 2 has no rate: 3 and 1; "-": 2 and 1.
    const LineMeasures line = lineMeasures(groupOf({0, 10, 4, 3, 0}, {0, 2, 0, 1, 0}, 2, 1), rates);

    // Operations without a rate or a risk index still count in the line: 10 + 4 + 3 + 2 = 19, with
    // 2 + 0 + 1 + 1 = 4 infections. They add nothing to E, so the SIR is 4 / 0.9, about 4.44, and
    // not the 2.22 that the rated infections alone would give.
    QCOMPARE(line.operations, 19);
    QCOMPARE(line.infections, 4);
    QCOMPARE(line.expected, 0.9); // 10 × 5 / 100 + 4 × 10 / 100
    QVERIFY(line.sir);
    QCOMPARE(*line.sir, 4 / 0.9);
    QCOMPARE(line.byIndex[riskSlot(1)].rate, 0.0);
    QCOMPARE(line.byIndex[riskSlot(2)].infections, 1);
    // One infection in 3 operations would be 33.3, but a column without a benchmark rate shows 0
    // while keeping its counts.
    QCOMPARE(line.byIndex[riskSlot(2)].rate, 0.0);
}

// In these rows −1 alone can be blank, namely when it has no operations and its benchmark rate is
// missing or 0. A benchmark rate is also needed for a shown rate other than 0: 1 infection in 4
// operations at 2.5 gives rate 25 and E = 4 × 2.5 / 100 = 0.1.
void LineMeasuresTest::riskValue_data()
{
    QTest::addColumn<int>("riskIndex");
    QTest::addColumn<int>("operations");
    QTest::addColumn<int>("infections");
    QTest::addColumn<QVariant>("benchmark");
    QTest::addColumn<QVariant>("storedInfections"); // null: blank
    QTest::addColumn<QVariant>("storedOperations");
    QTest::addColumn<QVariant>("storedRate");
    QTest::addColumn<double>("expected");

    const QVariant blank;
    QTest::newRow("-1 without operations or rate stays blank")
        << -1 << 0 << 0 << blank << blank << blank << blank << 0.0;
    QTest::newRow("-1 with rate 0 and no operations stays blank")
        << -1 << 0 << 0 << QVariant(0.0) << blank << blank << blank << 0.0;
    QTest::newRow("-1 with operations but no rate")
        << -1 << 3 << 1 << blank << QVariant(1) << QVariant(3) << QVariant(0.0) << 0.0;
    QTest::newRow("-1 with a rate but no operations")
        << -1 << 0 << 0 << QVariant(2.0) << QVariant(0) << QVariant(0) << QVariant(0.0) << 0.0;
    QTest::newRow("-1 with operations and rate")
        << -1 << 4 << 1 << QVariant(2.5) << QVariant(1) << QVariant(4) << QVariant(25.0) << 0.1;
    QTest::newRow("0 without operations or rate is 0, not blank")
        << 0 << 0 << 0 << blank << QVariant(0) << QVariant(0) << QVariant(0.0) << 0.0;
    QTest::newRow("1 with infections but no rate shows rate 0")
        << 1 << 8 << 2 << blank << QVariant(2) << QVariant(8) << QVariant(0.0) << 0.0;
    QTest::newRow("2 with infections but rate 0 shows rate 0")
        << 2 << 8 << 2 << QVariant(0.0) << QVariant(2) << QVariant(8) << QVariant(0.0) << 0.0;
    QTest::newRow("3 with rate but no infections")
        << 3 << 20 << 0 << QVariant(12.5) << QVariant(0) << QVariant(20) << QVariant(0.0) << 2.5;
    QTest::newRow("3 with rate and infections")
        << 3 << 20 << 5 << QVariant(12.5) << QVariant(5) << QVariant(20) << QVariant(25.0) << 2.5;
}

void LineMeasuresTest::riskValue()
{
    QFETCH(int, riskIndex);
    QFETCH(int, operations);
    QFETCH(int, infections);
    QFETCH(QVariant, benchmark);
    QFETCH(QVariant, storedInfections);
    QFETCH(QVariant, storedOperations);
    QFETCH(QVariant, storedRate);
    QFETCH(double, expected);

    std::array<int, kRiskValueCount> operationsByIndex{};
    std::array<int, kRiskValueCount> infectionsByIndex{};
    operationsByIndex[riskSlot(riskIndex)] = operations;
    infectionsByIndex[riskSlot(riskIndex)] = infections;
    BenchmarkRates rates;
    rates[riskSlot(riskIndex)] = optionalDouble(benchmark);

    const LineMeasures line = lineMeasures(groupOf(operationsByIndex, infectionsByIndex), rates);
    const RiskValueMeasures& value = line.byIndex[riskSlot(riskIndex)];
    // Both sides are optionals, so a 0 where a blank is expected fails, and so does the reverse.
    QCOMPARE(value.infections, optionalInt(storedInfections));
    QCOMPARE(value.operations, optionalInt(storedOperations));
    QCOMPARE(value.rate, optionalDouble(storedRate));
    QCOMPARE(line.expected, expected);
}

void LineMeasuresTest::totalSumsItsMembers()
{
    BenchmarkRates withMinusOne;
    withMinusOne[riskSlot(-1)] = 1.0;
    withMinusOne[riskSlot(0)] = 5.0;
    BenchmarkRates withoutMinusOne;
    withoutMinusOne[riskSlot(1)] = 10.0;
    // First: −1: 10 operations, 1 infection; 0: 10 and 2. E = 0.1 + 0.5.
    // Second: −1 blank; 1: 6 and 0; 2 without a rate: 4 and 2. E = 0.6.
    const std::vector<LineMeasures> members{
        lineMeasures(groupOf({10, 10, 0, 0, 0}, {1, 2, 0, 0, 0}), withMinusOne),
        lineMeasures(groupOf({0, 0, 6, 4, 0}, {0, 0, 0, 2, 0}), withoutMinusOne)};
    // Makes sure that the second member really brings a blank into the sum; otherwise the −1
    // checks below would prove nothing about blanks.
    QCOMPARE(members[1].byIndex[riskSlot(-1)].operations, std::nullopt);

    const LineMeasures total = totalLineMeasures(members);
    QCOMPARE(total.operations, 30);
    QCOMPARE(total.infections, 5);
    // The rate comes from the summed counts, 5 of 30 or about 16.7; averaging the members' rates
    // of 15 and 20 would give 17.5.
    QCOMPARE(total.rate, 5.0 / 30 * 100);
    QCOMPARE(total.expected, 1.2);
    // E is summed as 0.1 + 0.5 + 0.6 and drives the SIR, while storedExpected stays 0 on a total;
    // on the single line of the first test it equals E.
    QCOMPARE(total.storedExpected, 0.0);
    QVERIFY(total.sir);
    QCOMPARE(*total.sir, 5 / 1.2);
    QCOMPARE(total.byIndex[riskSlot(-1)].operations, 10);
    QCOMPARE(total.byIndex[riskSlot(-1)].rate, 10.0);
    // No benchmark rate is consulted: the value without a rate gets its own rate on the total.
    QCOMPARE(total.byIndex[riskSlot(2)].infections, 2);
    QCOMPARE(total.byIndex[riskSlot(2)].rate, 50.0);
    QCOMPARE(total.byIndex[riskSlot(3)].operations, 0);
    QCOMPARE(total.byIndex[riskSlot(3)].rate, 0.0);
    QVERIFY(!total.interval.unstable);
    QVERIFY(total.interval.pValue.has_value());
}

void LineMeasuresTest::totalWithoutExpectedInfections()
{
    const std::vector<LineMeasures> members{lineMeasures(groupOf({0, 4, 0, 0, 0}, {0, 1, 0, 0, 0}), {}),
                                            lineMeasures(groupOf({0, 0, 6, 0, 0}, {0, 0, 0, 0, 0}), {})};

    const LineMeasures total = totalLineMeasures(members);
    QCOMPARE(total.sirCell(), QVariant(QStringLiteral(" 算定不能")));
    QCOMPARE(total.rate, 10.0);
    // Blank −1 columns count as 0 on a total.
    QCOMPARE(total.byIndex[riskSlot(-1)].infections, 0);
    QCOMPARE(total.byIndex[riskSlot(-1)].operations, 0);
    QCOMPARE(total.byIndex[riskSlot(-1)].rate, 0.0);
}

// The measures need no widgets, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(LineMeasuresTest)
#include "tst_line_measures.moc"
