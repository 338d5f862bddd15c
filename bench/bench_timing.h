// Timing for the benchmarks: milliseconds since a point, and the median and
// the best of a run's measurements.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double best(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

}  // namespace bench
