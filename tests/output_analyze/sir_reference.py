#!/usr/bin/env python3
"""Reference values for tst_sir_interval, computed apart from the program: Poisson tails as plain
series sums and the limits by bisection, standard library only.

For s infections against E expected (alpha = 0.05):
  exact (Garwood) limits of the Poisson mean mu:  P(X >= s | mu_L) = alpha/2,  P(X <= s | mu_U) = alpha/2
  mid-P limits:  P(X > s | mu_L) + P(X = s | mu_L)/2 = alpha/2,  P(X < s | mu_U) + P(X = s | mu_U)/2 = alpha/2
  (lower limit 0 when s = 0); the SIR limits are mu / E.
  two-sided mid-P value for SIR = 1 (mu = E): 2 * min(P(X < s) + P(X = s)/2, P(X > s) + P(X = s)/2).
"""
import math


def pmf(k, mu):
    return math.exp(-mu + k * math.log(mu) - math.lgamma(k + 1)) if mu > 0 else float(k == 0)


def below(s, mu):  # P(X < s)
    return math.fsum(pmf(k, mu) for k in range(s))


def above(s, mu):  # P(X > s)
    return 1.0 - math.fsum(pmf(k, mu) for k in range(s + 1))


def bisect(f, lo, hi):
    # f changes sign between lo and hi
    flo = f(lo)
    for _ in range(200):
        mid = (lo + hi) / 2
        fm = f(mid)
        if (fm < 0) == (flo < 0):
            lo, flo = mid, fm
        else:
            hi = mid
    return (lo + hi) / 2


def limits(s, tail_low, tail_high, alpha=0.05):
    hi = 10.0 * (s + 10)
    lower = 0.0 if s == 0 else bisect(lambda mu: tail_low(s, mu) - alpha / 2, 1e-12, hi)
    upper = bisect(lambda mu: tail_high(s, mu) - alpha / 2, 1e-12, hi)
    return lower, upper


def exact(s, e):
    lo, up = limits(s, lambda s, mu: above(s, mu) + pmf(s, mu), lambda s, mu: below(s, mu) + pmf(s, mu))
    return lo / e, up / e


def mid_p(s, e):
    lo, up = limits(s, lambda s, mu: above(s, mu) + pmf(s, mu) / 2, lambda s, mu: below(s, mu) + pmf(s, mu) / 2)
    half = pmf(s, e) / 2
    p = 2 * min(below(s, e) + half, above(s, e) + half)
    return lo / e, up / e, p


CASES = [(2, 0.5), (0, 0.5), (0, 2.0), (1, 1.0), (3, 0.2), (10, 5.0), (5, 10.0), (7, 7.0), (50, 40.0), (120, 80.0)]

if __name__ == "__main__":
    for s, e in CASES:
        xl, xu = exact(s, e)
        ml, mu, p = mid_p(s, e)
        print(f"s={s:4d} E={e:6.2f}  exact {xl:.6g} {xu:.6g}   mid-P {ml:.6g} {mu:.6g}  p {p:.6g}")
