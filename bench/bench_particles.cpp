// The cost of a frame in which a screen adds one short particle system per step, as the
// daily reward and the round result do for seconds, against the same scene without
// particles. Both run the whole step (input, calls, actions, drawing into the headless
// renderer). Each case with particles is printed at the end as a ratio to its case
// without, drawn and not drawn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "ratio.h"
#include "stage/stage_all.h"

using namespace stage;

namespace {

const std::string kBurst = std::string(BENCH_DATA_DIR) + "/widgets/burst.plist";
// The daily reward's sparks, from the game's assets: 60 particles in 0.3 s, 1.3 s of life.
const std::string kRewardSparks = "lingqu.plist";
constexpr int kStepsPerIteration = 180;

// Milliseconds per step by case, for the closing ratios.
std::map<std::string, double> msPerStep;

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
void runFrames(benchmark::State& state, const std::string& name, bool particles, bool render,
               const std::string& file = kBurst) {
    openStage();
    Stage::instance().setRenderEnabled(render);
    uint32_t seed = 1;
    double ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Scene* scene = makeScene();
        Stage::instance().runWithScene(scene);
        Stage::instance().step();
        Node* layer = scene->getChildByTag(1);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kStepsPerIteration; ++i) {
            if (particles) {
                ParticleSystem* system = ParticleSystem::create(file);
                system->setRandomSeed(seed++);
                system->setPosition(Vec2(30 + float(i * 37 % 740), 30 + float(i * 53 % 420)));
                layer->addChild(system, 2);
            }
            Stage::instance().step();
        }
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count();
        benchmark::DoNotOptimize(layer->getChildrenCount());
    }
    msPerStep[name] = ms / (double(state.iterations()) * kStepsPerIteration);
    state.counters["step"] =
        benchmark::Counter(double(state.iterations()) * kStepsPerIteration,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Stage::instance().close();
}

// Drawn into the headless (software) renderer: what a screenshot run pays.
void BM_FrameWithoutParticles(benchmark::State& state) {
    runFrames(state, "frame", false, true);
}
void BM_FrameAddingOneParticleSystemPerStep(benchmark::State& state) {
    runFrames(state, "frame-burst", true, true);
}
void BM_FrameAddingTheRewardSparksPerStep(benchmark::State& state) {
    runFrames(state, "frame-sparks", true, true, kRewardSparks);
}
// Without drawing: the simulation, the set-up of each system and the tree work alone.
void BM_StepWithoutParticles(benchmark::State& state) {
    runFrames(state, "step", false, false);
}
void BM_StepAddingOneParticleSystemPerStep(benchmark::State& state) {
    runFrames(state, "step-burst", true, false);
}
void BM_StepAddingTheRewardSparksPerStep(benchmark::State& state) {
    runFrames(state, "step-sparks", true, false, kRewardSparks);
}

BENCHMARK(BM_FrameWithoutParticles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAddingOneParticleSystemPerStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAddingTheRewardSparksPerStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepWithoutParticles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepAddingOneParticleSystemPerStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepAddingTheRewardSparksPerStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto ratio = [](const char* what, const std::string& a, const std::string& b) {
        if (!msPerStep.count(a) || !msPerStep.count(b)) return;
        std::printf("%-46s %7.4f ms / %7.4f ms per step = %s\n", what, msPerStep[a], msPerStep[b],
                    bench::ratioText(msPerStep[a], msPerStep[b]).c_str());
    };
    std::printf("\nAgainst the same scene without particles:\n");
    ratio("drawn, a burst added per step", "frame-burst", "frame");
    ratio("drawn, the reward's sparks added per step", "frame-sparks", "frame");
    ratio("not drawn, a burst added per step", "step-burst", "step");
    ratio("not drawn, the reward's sparks added per step", "step-sparks", "step");
    return 0;
}
