// Loaded into the game binary with LD_PRELOAD, this library notes the time of every
// SDL_RenderPresent (what the window shows) and prints, as the process exits, how many
// frames were shown, when the first one was (from the library's load, just before main)
// and the intervals between them:
//
//   presents N first_ms F span_s S rate_hz R interval_ms p50 A p99 B max C
//
// to the file PRESENT_INTERVALS_OUT names (appended), else to the standard error. It
// changes nothing the game does and works on any build of it, old or new.
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

struct Record {
    double loadedMs = nowMs();
    std::vector<double> presents;
    Record() { presents.reserve(1 << 16); }
    ~Record() { report(); }

    double percentile(std::vector<double>& sorted, double p) const {
        if (sorted.empty()) return 0;
        const size_t i = std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5));
        return sorted[i];
    }

    void report() {
        std::vector<double> intervals;
        for (size_t i = 1; i < presents.size(); ++i)
            intervals.push_back(presents[i] - presents[i - 1]);
        std::sort(intervals.begin(), intervals.end());
        const double span = presents.size() > 1 ? (presents.back() - presents.front()) / 1000 : 0;
        const char* path = std::getenv("PRESENT_INTERVALS_OUT");
        FILE* out = path ? std::fopen(path, "a") : stderr;
        if (!out) return;
        std::fprintf(out,
                     "presents %zu first_ms %.1f span_s %.2f rate_hz %.1f interval_ms p50 %.2f "
                     "p99 %.2f max %.2f\n",
                     presents.size(), presents.empty() ? 0 : presents.front() - loadedMs, span,
                     span > 0 ? double(intervals.size()) / span : 0, percentile(intervals, 0.5),
                     percentile(intervals, 0.99), intervals.empty() ? 0 : intervals.back());
        if (out != stderr) std::fclose(out);
    }
};

Record record;

}  // namespace

extern "C" void SDL_RenderPresent(void* renderer) {
    using Present = void (*)(void*);
    static Present next = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    if (next) next(renderer);
    record.presents.push_back(nowMs());
}
