#pragma once
// Ratios of two times measured in the same run. A baseline under a microsecond per step
// or frame is the clock's and the loop's cost more than the work's, and a ratio over it
// says nothing: such a ratio is not printed, the reason is.
#include <cstdio>
#include <string>

namespace bench {

constexpr double kShortestBaselineMs = 0.001;

inline bool ratioMeans(double baselineMs) {
    return baselineMs >= kShortestBaselineMs;
}

// "2.35×", or why there is no ratio.
inline std::string ratioText(double ms, double baselineMs) {
    char text[64];
    if (!ratioMeans(baselineMs))
        std::snprintf(text, sizeof text, "no ratio (baseline %.3f µs, under 1 µs)",
                      baselineMs * 1000);
    else
        std::snprintf(text, sizeof text, "%.2f×", ms / baselineMs);
    return text;
}

}  // namespace bench
