// 10,000 headless steps of a scene with 300 moving sprites from one sheet, against an
// empty scene run the same way in the same process. Reports the draw calls per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "ratio.h"
#include "stage/action.h"
#include "stage/scene.h"
#include "stage/sprite.h"
#include "stage/sprite_frame.h"
#include "stage/stage.h"

using namespace stage;

namespace {

// Both the length of the timed loop and the divisor main uses for its per-step times, so the two
// stay in step when it changes.
constexpr int kSteps = 10000;
constexpr int kSprites = 300;
// Wall-clock seconds of the step loop alone, filled in by runCase and read by main once the
// benchmarks have run.
std::map<std::string, double> secondsByCase;

void openStage() {
    Stage& st = Stage::instance();
    // The stage is one instance shared by all cases, so one left open is closed before it is
    // opened with a headless config.
    if (st.isOpen()) st.close();
    StageConfig config;
    config.headless = true;
    st.open(config);
}

// Sprites that move and turn (turned = true), or move only.
Scene* makeScene(int sprites, bool turned) {
    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(Color4{30, 30, 40, 255}), -1);
    for (int i = 0; i < sprites; ++i) {
        // Frames are looked up by name, so the sheet has to be loaded before the scene is made, as
        // runCase does.
        Sprite* s = Sprite::createWithSpriteFrameName(i % 2 ? "f2_plain.png" : "f2_turned.png");
        // A grid of 20 columns: sprite 299 is in column 19 of row 14, at x = 19 * 40 + 20 = 780
        // and y = 14 * 32 + 16 = 464.
        s->setPosition(float(i % 20) * 40 + 20, float(i / 20) * 32 + 16);
        s->setScale(2);
        // Seven durations from 0.5 to 1.1 seconds keep the sprites from all changing direction on
        // the same step. The two moves of a cycle cancel out, so no sprite drifts away over a long
        // run.
        const float t = 0.5f + float(i % 7) * 0.1f;
        if (turned)
            s->runAction(RepeatForever::create(
                Sequence::create({MoveBy::create(t, Vec2(15, 10)), RotateBy::create(0.4f, 90),
                                  MoveBy::create(t, Vec2(-15, -10))})));
        else
            s->runAction(RepeatForever::create(Sequence::create(
                {MoveBy::create(t, Vec2(15, 10)), MoveBy::create(t, Vec2(-15, -10))})));
        scene->addChild(s);
    }
    return scene;
}

void runCase(benchmark::State& state, int sprites, bool turned, bool render,
             const std::string& name) {
    for (auto _ : state) {
        state.PauseTiming();
        openStage();
        SpriteFrameCache::instance().addSpriteFramesWithFile(BENCH_DATA_DIR "/sheet_format2.plist");
        Stage::instance().setRenderEnabled(render);
        Stage::instance().runWithScene(makeScene(sprites, turned));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) Stage::instance().step();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        // A plain assignment: with more than one iteration, the last one's time is what remains.
        secondsByCase[name] = seconds;
        // The background is one draw call; the sprites should be one more.
        state.counters["draw_calls_per_frame"] = Stage::instance().getLastDrawCalls();
        state.counters["steps"] = kSteps;
        Stage::instance().close();
        // The timer has to be running again when the loop comes round, because the next pass
        // starts by pausing it.
        state.ResumeTiming();
    }
}

void BM_EmptyScene(benchmark::State& s) {
    runCase(s, 0, false, true, "empty");
}
void BM_Sprites300Moving(benchmark::State& s) {
    runCase(s, kSprites, false, true, "moving");
}
void BM_Sprites300Turning(benchmark::State& s) {
    runCase(s, kSprites, true, true, "turning");
}
void BM_EmptySceneNoRender(benchmark::State& s) {
    runCase(s, 0, false, false, "empty-logic");
}
// These sprites turn as well as move, so the case with drawing to set beside it is
// BM_Sprites300Turning.
void BM_Sprites300NoRender(benchmark::State& s) {
    runCase(s, kSprites, true, false, "turning-logic");
}

}  // namespace

// One iteration is enough for each case, since it already holds kSteps steps.
BENCHMARK(BM_EmptyScene)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites300Moving)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites300Turning)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptySceneNoRender)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites300NoRender)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Per step, in ms: the empty scene without drawing takes well under a microsecond.
    auto ratio = [](const char* a, const char* b) {
        // A case left out by a benchmark filter has no entry. Asking with count first matters, as
        // operator[] would insert a time of zero.
        if (!secondsByCase.count(a) || !secondsByCase.count(b)) return;
        // Seconds for the whole loop become milliseconds per step: 0.5 s is 0.5 * 1000 / 10000 =
        // 0.05 ms.
        const double ms = secondsByCase[a] * 1000 / kSteps, base = secondsByCase[b] * 1000 / kSteps;
        std::printf("%s / %s: %.4f ms / %.4f ms per step = %s\n", a, b, ms, base,
                    bench::ratioText(ms, base).c_str());
    };
    ratio("moving", "empty");
    ratio("turning", "empty");
    ratio("turning-logic", "empty-logic");
    return 0;
}
