// What the window timing programs share: their command line ([ZONES DAYS] [--repeat N]) and
// the timings they print.
#pragma once

#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace dv::bench {

using Clock = std::chrono::steady_clock;

struct BenchSize {
    int zones = 16;
    int days = 366;
    int repeat;
};

// The basin's size and the number of runs from the program's arguments.
inline BenchSize ReadBenchArgs(const QStringList& args, int repeat)
{
    BenchSize size{16, 366, repeat};
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--repeat" && i + 1 < args.size())
            size.repeat = std::max(1, args[++i].toInt());
        else if (i + 1 < args.size() && args[i].toInt() > 0) {
            size.zones = args[i].toInt();
            size.days = args[++i].toInt();
        }
    }
    return size;
}

inline double ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// One line: the best and the median of the times, width characters of name, decimals places.
inline void report(const char* what, std::vector<double> t, int width, int decimals)
{
    std::sort(t.begin(), t.end());
    std::printf("%-*s best %8.*f ms   median %8.*f ms   (%zu runs)\n", width, what, decimals, t.front(), decimals,
                t[t.size() / 2], t.size());
}

}  // namespace dv::bench
