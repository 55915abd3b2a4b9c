/*
 * Fits weights to a list's length: extra weights are dropped, missing ones become zero.
 */
#include "demo/Weighted.h"

namespace kovra::demo {

Weighted leading(const std::vector<double>& weights, size_t size)
{
    std::vector<double> used(size, 0.0);
    for (size_t i = 0; i < std::min(size, weights.size()); ++i)
        used[i] = weights[i];
    return Weighted(used);
}

} // namespace kovra::demo
