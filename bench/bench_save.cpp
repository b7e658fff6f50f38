// What a save costs the frame: the game's thread making the bytes and handing them to the
// writer thread, against the same save written inline (on the frame, as a platform without
// threads does and as every save was before the writer had a thread of its own). Each save
// is one coin: timed alone, then the writer is let finish outside the timing, as the half
// second between coins gives it. Both run in the same iteration, so the machine's load
// weighs on both alike; the ratio is the figure to watch.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "mean_and_worst.h"
#include "save/common.h"
#include "screens/GameMenu.h"
#include "stage/files.h"
#include "state/GameState.h"

namespace {

using Mode = stage::BackgroundWorker::Mode;

void timeCoins(Mode mode, int coins, bench::MeanAndWorst& times) {
    common::useSaveWriterMode(mode);
    common::beginSaveRun(GameMenu::kSaveFile);
    for (int coin = 0; coin < coins; ++coin) {
        m_lgold += 1;
        const auto start = std::chrono::steady_clock::now();
        common::saveGameData(GameMenu::kSaveFile);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        times.add(ms);
        common::flushSaves();
    }
    common::endSaveRun();
}

void BM_SaveOnTheFrame(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("sharp-eyes-bench-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    stage::Files::instance().setWritablePath(dir.string() + "/");
    restoreStartValues();
    GameMenu::gameInit();
    bench::MeanAndWorst inlineTimes, threadTimes;
    for (auto _ : state) {
        timeCoins(Mode::Inline, 20, inlineTimes);
        timeCoins(Mode::Thread, 20, threadTimes);
    }
    common::useSaveWriterMode(Mode::Platform);
    std::filesystem::remove_all(dir);
    bench::reportMeanAndWorst(state, "inline", inlineTimes);
    bench::reportMeanAndWorst(state, "thread", threadTimes);
    state.counters["ratio"] = inlineTimes.mean() > 0 ? threadTimes.mean() / inlineTimes.mean() : 0;
}

BENCHMARK(BM_SaveOnTheFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
