#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace kovra::demo {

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

} // namespace kovra::demo
