// The benchmarks' summary timing: the median of a few calls, so that one slow call on a
// shared machine does not decide the figure.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace dv::bench {

// Median milliseconds of `runs` calls of f.
inline double MedianMs(void (*f)(), int runs)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

}  // namespace dv::bench
