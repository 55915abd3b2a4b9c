#pragma once

#include <QString>
#include <optional>

namespace kovra::output_analyze {

// How far an SIR = s / E can be trusted, s read as a Poisson count whose mean is E × SIR.
struct SirInterval {
    // 95 % mid-P limits of the SIR; none where no SIR exists (E not above 0).
    std::optional<double> lower;
    std::optional<double> upper;
    // Two-sided mid-P value of the hypothesis SIR = 1; none where no SIR exists.
    std::optional<double> pValue;
    // 0 < E < 1: surveillance programmes withhold such an SIR as unstable.
    bool unstable = false;

    // The marker column: "E<1" for an unstable SIR, else empty.
    QString marker() const;
};

// Limits of an SIR.
struct SirLimits {
    double lower = 0;
    double upper = 0;
};

// The exact (Garwood) 95 % limits of the SIR s / E; E must be above 0.
SirLimits exactSirLimits(int infections, double expected);

// The mid-P interval, p-value and stability of the SIR s / E.
SirInterval sirInterval(int infections, double expected);

} // namespace kovra::output_analyze
