// The chapter-unlock message over the round result: one firework system is added every frame
// for three seconds. Every one of those frames must stay inside the 60 Hz budget (16.7 ms) on
// the software renderer, so besides the mean this reports the slowest frame, and the ratio to
// the same screen with its fireworks held back, measured in the same process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "game_harness.h"
#include "shared/unlock_result.h"
#include "stage/stage.h"

namespace {

struct FrameTimes {
    double total = 0, worst = 0;
    int frames = 0;
    double mean() const { return frames ? total / frames : 0; }
};

// Steps through the message's frames; with the fireworks held back, the screen no longer finds
// its overlay under another tag, so it adds none, and everything else is drawn as before.
bool timeMessage(GameHarness& game, bool fireworks, FrameTimes& times) {
    if (!bench::showUnlockResult(game, fireworks)) return false;
    for (int i = 0; i < bench::kUnlockMessageFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        game.step();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        times.worst = std::max(times.worst, ms);
        times.total += ms;
        ++times.frames;
    }
    return true;
}

// Each iteration shows the message once without and once with its fireworks, so a change in
// the machine's load weighs on both alike.
void BM_UnlockMessage(benchmark::State& state) {
    GameHarness game;
    game.startRound(1, 15);
    FrameTimes quiet, fireworks;
    for (auto _ : state) {
        if (!timeMessage(game, false, quiet) || !timeMessage(game, true, fireworks)) {
            state.SkipWithError("the unlock message did not show");
            break;
        }
    }
    state.counters["quiet_mean_ms"] = quiet.mean();
    state.counters["quiet_worst_ms"] = quiet.worst;
    state.counters["fireworks_mean_ms"] = fireworks.mean();
    state.counters["fireworks_worst_ms"] = fireworks.worst;
    state.counters["ratio"] = quiet.mean() > 0 ? fireworks.mean() / quiet.mean() : 0;
}

BENCHMARK(BM_UnlockMessage)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

BENCHMARK_MAIN();
