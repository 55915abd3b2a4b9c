#pragma once

#include "libs/output_analyze/SirInterval.h"

#include <QVariant>
#include <array>
#include <cstddef>
#include <optional>
#include <span>

namespace kovra::output_analyze {

// The risk-index values −1 to 3 that have columns of their own, in column order.
inline constexpr std::size_t kRiskValueCount = 5;

// Position of a risk-index value (−1 … 3) in the per-value arrays.
constexpr std::size_t riskSlot(int riskIndex)
{
    return std::size_t(riskIndex + 1);
}

// The counts of one group of operations.
struct GroupCounts {
    int operations = 0; // n
    int infections = 0; // s: operations with an infection date, whatever their risk index
    std::array<int, kRiskValueCount> operationsByIndex{}; // n₋₁ … n₃
    std::array<int, kRiskValueCount> infectionsByIndex{}; // s₋₁ … s₃
};

// The benchmark infection rates in percent ([INDEX-1], INDEX0 … INDEX3); none where the row has none.
using BenchmarkRates = std::array<std::optional<double>, kRiskValueCount>;

// The three columns of one risk-index value; none is stored blank (the empty text).
struct RiskValueMeasures {
    std::optional<int> infections; // [INDEX-1], INDEX0 …
    std::optional<int> operations; // [SHOREI-1], SHOREI0 …
    std::optional<double> rate;    // [KANSEN-1], KANSEN0 …
};

// The measures of one line of the statistics table, unrounded.
struct LineMeasures {
    int infections = 0;        // INDEX
    int operations = 0;        // SHOREI
    double rate = 0;           // KANSEN
    std::optional<double> sir; // SIR; none where the expected count is 0
    std::array<RiskValueMeasures, kRiskValueCount> byIndex;
    // The expected number of infections that the SIR divides by: the line's own, or its members' sum.
    double expected = 0;
    // SUM_PRED_CNT: the line's own expected number, 0 on subtotals and totals.
    double storedExpected = 0;
    SirInterval interval;

    // SIR as stored: the ratio, or the text " 算定不能".
    QVariant sirCell() const;
    // What the SIR cell says where there is no SIR (stored as null where the column holds numbers only).
    static inline const QString kNotComputable = QStringLiteral(" 算定不能");
};

// The measures that sub_insert_Wk2 stores for a group, against the rates of its M_INDEX row.
LineMeasures lineMeasures(const GroupCounts& counts, const BenchmarkRates& rates);

// The measures that sub_insert_Wk2_sum stores for a subtotal or total over `members`.
LineMeasures totalLineMeasures(std::span<const LineMeasures> members);

} // namespace kovra::output_analyze
