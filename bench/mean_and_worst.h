#pragma once
// Times of many steps of one kind (frames, saves), kept as their mean and their slowest:
// a budget per frame is broken by the worst step even when the mean is well inside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace bench {

struct MeanAndWorst {
    double total = 0, worst = 0;
    int count = 0;

    void add(double ms) {
        worst = std::max(worst, ms);
        total += ms;
        ++count;
    }
    double mean() const { return count ? total / count : 0; }
};

// Reports `times` as the counters <name>_mean_ms and <name>_worst_ms.
inline void reportMeanAndWorst(benchmark::State& state, const std::string& name,
                               const MeanAndWorst& times) {
    state.counters[name + "_mean_ms"] = times.mean();
    state.counters[name + "_worst_ms"] = times.worst;
}

}  // namespace bench
