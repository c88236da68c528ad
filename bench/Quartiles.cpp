#include "bench/Quartiles.h"

#include <algorithm>
#include <cmath>

namespace pixtora::bench {
namespace {

// The value at the fraction of the way from the smallest to the largest of the sorted
// values.
double At(const std::vector<double>& sorted, double fraction) {
    const double rank = fraction * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (rank - static_cast<double>(below));
}

}  // namespace

Quartiles QuartilesOf(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    return Quartiles{At(values, 0.25), At(values, 0.5), At(values, 0.75)};
}

}  // namespace pixtora::bench
