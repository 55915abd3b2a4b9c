#pragma once

#include "demo/Random.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kovra::demo {

// Draws an index with the given weights.
class Weighted {
public:
    Weighted() = default;
    explicit Weighted(const std::vector<double>& weights)
    {
        double sum = 0;
        for (double weight : weights)
            m_cumulative.push_back(sum += std::max(0.0, weight));
    }
    bool empty() const { return m_cumulative.empty() || m_cumulative.back() <= 0; }
    int pick(Random& random) const
    {
        const double target = random.unit() * m_cumulative.back();
        const auto it = std::upper_bound(m_cumulative.begin(), m_cumulative.end(), target);
        return int(std::min(it - m_cumulative.begin(), std::ptrdiff_t(m_cumulative.size()) - 1));
    }

private:
    std::vector<double> m_cumulative;
};

// Weights for the first entries of a list in display order; later entries get none.
Weighted leading(const std::vector<double>& weights, size_t size);

} // namespace kovra::demo
