/*
 * Computes the figures of a statistics line from the counts of a group, or from the lines that a
 * total covers. A group's expected infections come from the benchmark rates, one risk value at a
 * time; a total adds up what its members have stored. Both end in setOverall, which derives rate,
 * SIR and interval in one place.
 */
#include "libs/output_analyze/LineMeasures.h"

namespace kovra::output_analyze {

namespace {

// Infections per 100 operations; 0 unless both counts are non-zero.
double ratePercent(int infections, int operations)
{
    // The cast comes before the division, which would otherwise drop the fraction: 3 infections in
    // 120 operations give 2.5.
    return infections != 0 && operations != 0 ? double(infections) / operations * 100 : 0.0;
}

std::optional<double> sirOf(int infections, double expected)
{
    // Only the expected count decides: 4 infections against 2.5 expected give 1.6, and 0
    // infections give an SIR of 0, not none.
    if (expected == 0)
        return std::nullopt;
    return infections / expected;
}

// Leaves storedExpected alone: lineMeasures sets it afterwards, and a total keeps its 0.
void setOverall(LineMeasures& line, int infections, int operations, double expected)
{
    line.infections = infections;
    line.operations = operations;
    line.rate = ratePercent(infections, operations);
    line.expected = expected;
    line.sir = sirOf(infections, expected);
    line.interval = sirInterval(infections, expected);
}

} // namespace

QVariant LineMeasures::sirCell() const
{
    return sir ? QVariant(*sir) : QVariant(kNotComputable);
}

LineMeasures lineMeasures(const GroupCounts& counts, const BenchmarkRates& rates)
{
    LineMeasures line;
    double expected = 0;
    for (std::size_t slot = 0; slot < kRiskValueCount; ++slot) {
        const int operations = counts.operationsByIndex[slot];
        const int infections = counts.infectionsByIndex[slot];
        const std::optional<double>& benchmark = rates[slot];
        // Blank and zero are alike unusable.
        const bool operationsUsable = operations != 0;
        const bool benchmarkUsable = benchmark && *benchmark != 0;
        RiskValueMeasures& value = line.byIndex[slot];
        if (operationsUsable && benchmarkUsable) {
            // The benchmark is in percent: 200 operations at 1.5 add 3 expected infections.
            expected += operations * *benchmark / 100;
            value = {infections, operations, ratePercent(infections, operations)};
        } else if (slot == riskSlot(-1) && !operationsUsable && !benchmarkUsable) {
            // Procedures without the value −1 keep its columns empty.
            value = {};
        } else {
            // Without a benchmark rate the value shows the rate 0, even with infections.
            value = {infections, operations, 0.0};
        }
    }
    // Takes the group's own counts, not the sum of the slots. Operations without a usable
    // benchmark rate thus count in the rate and the SIR's numerator but add nothing to the
    // expected number.
    setOverall(line, counts.infections, counts.operations, expected);
    line.storedExpected = expected;
    return line;
}

LineMeasures totalLineMeasures(std::span<const LineMeasures> members)
{
    LineMeasures total;
    int infections = 0;
    int operations = 0;
    double expected = 0;
    std::array<int, kRiskValueCount> infectionsByIndex{};
    std::array<int, kRiskValueCount> operationsByIndex{};
    for (const LineMeasures& member : members) {
        infections += member.infections;
        operations += member.operations;
        // Members must be lines of single groups: a total among them would add 0 here, yet its
        // infections and operations would count twice.
        expected += member.storedExpected;
        for (std::size_t slot = 0; slot < kRiskValueCount; ++slot) {
            // A blank value counts as 0, so a total shows 0 where its members are empty.
            infectionsByIndex[slot] += member.byIndex[slot].infections.value_or(0);
            operationsByIndex[slot] += member.byIndex[slot].operations.value_or(0);
        }
    }
    // No benchmark rate is consulted here: every value's rate is its own.
    for (std::size_t slot = 0; slot < kRiskValueCount; ++slot)
        total.byIndex[slot] = {infectionsByIndex[slot], operationsByIndex[slot],
                               ratePercent(infectionsByIndex[slot], operationsByIndex[slot])};
    // The SIR is formed from the sums, not averaged: 2 infections against 1 expected and 1 against
    // 2 give 3 / 3 = 1, not 1.25.
    setOverall(total, infections, operations, expected);
    return total;
}

} // namespace kovra::output_analyze
