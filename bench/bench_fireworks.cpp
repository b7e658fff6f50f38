// The chapter-unlock message over the round result: one firework system is added every frame
// for three seconds. Every one of those frames must stay inside the 60 Hz budget (16.7 ms) on
// the software renderer, so besides the mean this reports the slowest frame, and the ratio to
// the same screen with its fireworks held back, measured in the same process.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game_harness.h"
#include "mean_and_worst.h"
#include "shared/unlock_result.h"
#include "stage/stage.h"

namespace {

// Steps through the message's frames; with the fireworks held back, the screen no longer finds
// its overlay under another tag, so it adds none, and everything else is drawn as before.
bool timeMessage(GameHarness& game, bool fireworks, bench::MeanAndWorst& times) {
    if (!bench::showUnlockResult(game, fireworks)) return false;
    for (int i = 0; i < bench::kUnlockMessageFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        game.step();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        times.add(ms);
    }
    return true;
}

// Each iteration shows the message once without and once with its fireworks, so a change in
// the machine's load weighs on both alike.
void BM_UnlockMessage(benchmark::State& state) {
    GameHarness game;
    game.startRound(1, 15);
    bench::MeanAndWorst quiet, fireworks;
    for (auto _ : state) {
        if (!timeMessage(game, false, quiet) || !timeMessage(game, true, fireworks)) {
            state.SkipWithError("the unlock message did not show");
            break;
        }
    }
    bench::reportMeanAndWorst(state, "quiet", quiet);
    bench::reportMeanAndWorst(state, "fireworks", fireworks);
    state.counters["ratio"] = quiet.mean() > 0 ? fireworks.mean() / quiet.mean() : 0;
}

BENCHMARK(BM_UnlockMessage)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

BENCHMARK_MAIN();
