// The cost of a frame in which a screen adds one short particle system per step, as the
// daily reward and the round result do for seconds, against the same scene without
// particles. Both run the whole step (input, calls, actions, drawing into the headless
// renderer). Compare the two times: the ratio is the figure to watch.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "stage/stage_all.h"

using namespace stage;

namespace {

const std::string kBurst = std::string(BENCH_DATA_DIR) + "/widgets/burst.plist";
// The daily reward's sparks, from the game's assets: 60 particles in 0.3 s, 1.3 s of life.
const std::string kRewardSparks = "lingqu.plist";

// A scene like a result screen: a background, a few labels and buttons.
Scene* makeScene() {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    layer->addChild(ColorLayer::create({30, 40, 60, 255}));
    for (int i = 0; i < 4; ++i) {
        Label* label = Label::create("连续登录" + std::to_string(i) + "天", "微软雅黑", 22);
        label->setPosition(Vec2(400, 100 + 80 * i));
        layer->addChild(label);
    }
    scene->addChild(layer, 0, 1);
    return scene;
}

void openStage() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    StageConfig config;
    config.headless = true;
    Stage::instance().open(config);  // assets: the project's assets/ (the font)
}

// One iteration = 180 steps; the counter reports the time per step.
void runFrames(benchmark::State& state, bool particles, bool render,
               const std::string& file = kBurst) {
    openStage();
    Stage::instance().setRenderEnabled(render);
    uint32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        Scene* scene = makeScene();
        Stage::instance().runWithScene(scene);
        Stage::instance().step();
        Node* layer = scene->getChildByTag(1);
        state.ResumeTiming();
        for (int i = 0; i < 180; ++i) {
            if (particles) {
                ParticleSystem* system = ParticleSystem::create(file);
                system->setRandomSeed(seed++);
                system->setPosition(Vec2(30 + float(i * 37 % 740), 30 + float(i * 53 % 420)));
                layer->addChild(system, 2);
            }
            Stage::instance().step();
        }
        benchmark::DoNotOptimize(layer->getChildrenCount());
    }
    state.counters["step"] =
        benchmark::Counter(double(state.iterations()) * 180,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Stage::instance().close();
}

// Drawn into the headless (software) renderer: what a screenshot run pays.
void BM_FrameWithoutParticles(benchmark::State& state) {
    runFrames(state, false, true);
}
void BM_FrameAddingOneParticleSystemPerStep(benchmark::State& state) {
    runFrames(state, true, true);
}
void BM_FrameAddingTheRewardSparksPerStep(benchmark::State& state) {
    runFrames(state, true, true, kRewardSparks);
}
// Without drawing: the simulation, the set-up of each system and the tree work alone.
void BM_StepWithoutParticles(benchmark::State& state) {
    runFrames(state, false, false);
}
void BM_StepAddingOneParticleSystemPerStep(benchmark::State& state) {
    runFrames(state, true, false);
}
void BM_StepAddingTheRewardSparksPerStep(benchmark::State& state) {
    runFrames(state, true, false, kRewardSparks);
}

BENCHMARK(BM_FrameWithoutParticles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAddingOneParticleSystemPerStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAddingTheRewardSparksPerStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepWithoutParticles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepAddingOneParticleSystemPerStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepAddingTheRewardSparksPerStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
