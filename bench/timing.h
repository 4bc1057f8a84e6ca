/*
 * Gives benchmarks elapsed milliseconds on a monotonic clock, and medians.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Values must not be empty. An even count gives the upper middle: 3 for 1, 2, 3, 4.
inline double median(std::vector<double> values) {
    std::ranges::nth_element(values, values.begin() + values.size() / 2);
    return values[values.size() / 2];
}

} // namespace bench
