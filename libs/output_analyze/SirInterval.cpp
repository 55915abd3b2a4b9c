#include "libs/output_analyze/SirInterval.h"

#include <algorithm>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <cstdint>

// With X ~ Poisson(mu), s observed, alpha = 0.05:
//   exact limits of mu:  P(X >= s | lower) = alpha/2, P(X <= s | upper) = alpha/2, i.e. through the
//     gamma distribution lower = P^-1(s, alpha/2) (0 for s = 0), upper = Q^-1(s + 1, alpha/2);
//   mid-P limits: the same with half of P(X = s) taken off the tail:
//     P(X > s | lower) + P(X = s | lower)/2 = alpha/2, P(X < s | upper) + P(X = s | upper)/2 = alpha/2,
//     lower 0 for s = 0. Each lies between the exact limits of s and its neighbour, which brackets
//     the root;
//   two-sided mid-P value for mu = E: 2 min(P(X < s) + P(X = s)/2, P(X > s) + P(X = s)/2);
//   the SIR limits are the limits of mu divided by E.
namespace kovra::output_analyze {

namespace {

constexpr double kAlpha = 0.05;

struct PoissonTails {
    double below = 0; // P(X < s)
    double at = 0;    // P(X = s)
    double above = 0; // P(X > s)

    double midBelow() const { return below + at / 2; }
    double midAbove() const { return above + at / 2; }
};

PoissonTails poissonTails(int s, double mean)
{
    const boost::math::poisson_distribution<double> poisson(mean);
    return {.below = s == 0 ? 0.0 : boost::math::cdf(poisson, s - 1),
            .at = boost::math::pdf(poisson, s),
            .above = boost::math::cdf(boost::math::complement(poisson, s))};
}

double exactLowerMean(int s)
{
    return s == 0 ? 0.0 : boost::math::gamma_p_inv(double(s), kAlpha / 2);
}

double exactUpperMean(int s)
{
    return boost::math::gamma_q_inv(double(s) + 1, kAlpha / 2);
}

// The mean in [from, to] where `tail` (monotonic in the mean) equals alpha/2.
template <typename Tail> double solveMean(Tail tail, double from, double to)
{
    std::uintmax_t iterations = 200;
    const auto bracket =
        boost::math::tools::toms748_solve([&tail](double mean) { return tail(mean) - kAlpha / 2; }, from, to,
                                          boost::math::tools::eps_tolerance<double>(50), iterations);
    return (bracket.first + bracket.second) / 2;
}

double midPLowerMean(int s)
{
    if (s == 0)
        return 0.0;
    return solveMean([s](double mean) { return poissonTails(s, mean).midAbove(); }, exactLowerMean(s),
                     exactLowerMean(s + 1));
}

double midPUpperMean(int s)
{
    // For s = 0 the tail is exp(-mean)/2, in closed form.
    if (s == 0)
        return -std::log(kAlpha);
    return solveMean([s](double mean) { return poissonTails(s, mean).midBelow(); }, exactUpperMean(s - 1),
                     exactUpperMean(s));
}

} // namespace

QString SirInterval::marker() const
{
    return unstable ? QStringLiteral("E<1") : QString();
}

SirLimits exactSirLimits(int infections, double expected)
{
    return {.lower = exactLowerMean(infections) / expected, .upper = exactUpperMean(infections) / expected};
}

SirInterval sirInterval(int infections, double expected)
{
    SirInterval interval;
    // Without expected infections there is no SIR (" 算定不能"), and nothing to call unstable.
    interval.unstable = expected > 0 && expected < 1;
    if (expected <= 0)
        return interval;
    interval.lower = midPLowerMean(infections) / expected;
    interval.upper = midPUpperMean(infections) / expected;
    const PoissonTails tails = poissonTails(infections, expected);
    interval.pValue = std::min(1.0, 2 * std::min(tails.midBelow(), tails.midAbove()));
    return interval;
}

} // namespace kovra::output_analyze
