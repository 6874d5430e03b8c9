#pragma once

// What the benchmarks that time samples one by one share: a thread's processor time and the
// percentiles of the samples.

#include <algorithm>
#include <cmath>
#include <vector>

#include <time.h>

namespace qv::bench {

/// Processor time the calling thread has used, in milliseconds.
inline double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

/// The nearest-rank percentile: the least sample that at least `fraction` of the samples (0.5 the
/// median, 0.99 the 99th percentile) do not exceed; 0 for none. Sorts the samples.
inline double percentile(std::vector<double>& samples, double fraction)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    // Less a trace, so that a product such as 0.99 x 1000 that lands a rounding above a whole
    // number keeps its rank.
    constexpr double kRankSlack = 1e-9;
    const auto rank = size_t(std::max(1.0, std::ceil(fraction * double(samples.size()) - kRankSlack)));
    return samples[std::min(rank, samples.size()) - 1];
}

} // namespace qv::bench
