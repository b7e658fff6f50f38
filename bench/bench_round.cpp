// The round: building one (the item data readers, four panels of items, the HUD) and its
// busiest play frame, each against baselines measured in the same run.
//
// Building: GamePlay::scene() while the menu scene runs (the sheets loaded), and
// GamePlay::rebuildRoundInRunningScene() in a running round (the old round's teardown
// included), both with the same seed every time; against a copy of the same pictures
// made without the game's rules. The readers alone and the three layers one by one
// show where the time goes.
//
// The busiest play frame (bench/shared/busy_round.h): logic and drawing every step,
// against (a) the same frame's draw calls captured once and submitted with bare
// SDL_RenderGeometry calls, and (b) the same pictures in a plain scene without game
// logic, its particles included as they stand in that frame. The bare submission runs between the
// steps of (a) and (b), so a change in the machine's load weighs on both sides of each ratio alike.
//
// A round left idle against the same round with its picture dragged without pause (bench/
// shared/dragged_round.h), in interleaved blocks, each drawing what changed.
//
// --frames_png=DIR (before the benchmark flags) also saves the play frame, the bare
// submission's picture and the plain scene's frame as PNGs in DIR, to look at.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/ItemData.h"
#include "content/WuPin.h"
#include "content/ZwoptexUtils.h"
#include "display.h"
#include "game_harness.h"
#include "ratio.h"
#include "round/GalleryLayer.h"
#include "round/GamePlay.h"
#include "round/GameUI.h"
#include "round/scene_copy.h"
#include "save/common.h"
#include "shared/busy_round.h"
#include "shared/dragged_round.h"
#include "shared/frame_capture.h"
#include "stage/files.h"
#include "stage/particle_system.h"
#include "stage/ref.h"
#include "stage/stage.h"
#include "state/GameEvents.h"
#include "state/GameRandom.h"
#include "state/GameState.h"

namespace {

constexpr long kSeed = 5;
constexpr int kChapter = 3, kRound = 7;  // three target slots, no gold round
constexpr double kBuildGoalMs = 2.0;
constexpr double kFrameGoalRatio = 1.2;
constexpr double kDragGoalRatio = 1.5;  // a dragged picture against an idle round

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Means kept for the closing table, by case.
std::map<std::string, double> meanMs;
std::map<std::string, double> figures;

// --- the game session the benchmarks share (one stage per process) -----------------

enum class Mode { None, Menu, Play, Plain, Dragged };

struct Session {
    std::unique_ptr<GameHarness> game;
    Mode mode = Mode::None;
    bench::BusyRound round;
    bench::DraggedRound dragged;
    bench::CapturedFrame frame;              // the busiest frame's draw calls
    stage::RefPtr<stage::Scene> plain;       // its pictures in a plain scene
    stage::RefPtr<stage::Scene> builtRound;  // a round built off the stage, to copy
    std::vector<int> layoutFiles;            // the four panels' layout files for the seed
    std::map<std::string, int> callsByTexture;
    std::string framesDir;
};
Session session;

void toMenu() {
    if (session.mode == Mode::Menu) return;
    if (!session.game) {
        GameHarness::Options options;
        options.seed = kSeed;
        session.game = std::make_unique<GameHarness>(options);
    } else {
        session.game->relaunch();
    }
    xinshou = false;  // a player past the first round's tutorial
    session.mode = Mode::Menu;
}

// A round built with the seed while the menu scene runs; it never enters the stage.
stage::Scene* buildRound() {
    seedGameRandom(kSeed);
    RoundId = kChapter;
    roundxiao = kRound;
    return GamePlay::scene();
}

void forEachParticleSystem(stage::Node& node, const std::function<void(stage::Node&)>& fn) {
    if (dynamic_cast<stage::ParticleSystem*>(&node)) fn(node);
    for (stage::Node* child : node.getChildren()) forEachParticleSystem(*child, fn);
}

void savePicture(const std::vector<uint8_t>& rgba, const char* name) {
    if (session.framesDir.empty() || rgba.empty()) return;
    const stage::Size win = stage::Stage::instance().getWinSize();
    stage::display::savePng(rgba, int(win.width), int(win.height), session.framesDir + "/" + name);
}

// The busiest frame's draw calls and its pictures in a plain scene, with two checks: the
// bare submission and the plain copy each draw the engine's frame pixel for pixel.
void captureBusiestFrame() {
    stage::Stage& st = stage::Stage::instance();
    stage::Scene& scene = *st.getRunningScene();
    session.frame = bench::captureScene(scene);
    session.plain = bench::copyPictures(scene);
    session.callsByTexture = session.frame.callsByTexture();
    figures["effects"] = bench::effectsOnScreen();
    figures["notice"] = bench::noticeOnScreen() ? 1 : 0;
    figures["triangles"] = session.frame.triangles;
    figures["bare_draw_calls"] = double(session.frame.batches.size());
    figures["item_draw_calls"] = session.frame.callsWith(session.round.itemSheet());
    figures["item_sprites"] = session.round.itemSprites();
    figures["item_sheets"] = session.round.itemSheets();
    figures["offscreen_passes"] = session.frame.offscreenPasses;
    int systems = 0;
    forEachParticleSystem(scene, [&](stage::Node& n) { systems += n.isVisible() ? 1 : 0; });
    figures["particle_systems"] = systems;

    std::vector<uint8_t> engine, bare, plain;
    int w = 0, h = 0;
    if (st.readFrame(engine, w, h) && bench::drawToPixels(session.frame, bare))
        figures["bare_pixels_off"] = double(bench::countDifferingPixels(engine, bare));
    if (session.plain && bench::drawToPixels(bench::captureScene(*session.plain), plain))
        figures["plain_pixels_off"] = double(bench::countDifferingPixels(engine, plain));
    savePicture(engine, "play_frame.png");
    savePicture(bare, "bare_frame.png");
    savePicture(plain, "plain_scene.png");
}

// The busiest frame is captured once, with its plain copy, the first time a round runs.
bool toPlay() {
    if (session.mode == Mode::Play) return true;
    session.mode = Mode::None;
    toMenu();
    if (!session.round.start(*session.game, kChapter, kRound, kSeed)) return false;
    session.mode = Mode::Play;
    if (session.frame.batches.empty()) captureBusiestFrame();
    return true;
}

bool toDragged() {
    if (session.mode == Mode::Dragged) return true;
    session.mode = Mode::None;
    toMenu();
    if (!session.dragged.start(*session.game, kChapter, kRound, kSeed)) return false;
    session.mode = Mode::Dragged;
    return true;
}

bool toPlain() {
    if (session.mode == Mode::Plain) return true;
    if (!session.plain && !toPlay()) return false;
    if (!session.plain) return false;
    stage::Stage::instance().replaceScene(session.plain.get());
    session.game->step();
    session.mode = Mode::Plain;
    return true;
}

// --- building a round --------------------------------------------------------------

// One round built and kept off the stage, to copy; the first build also loads the play
// sheet and the background, which stay loaded, and tells which layouts the seed deals.
void buildReferenceRound() {
    toMenu();
    if (session.builtRound) return;
    session.layoutFiles.clear();
    const int listener = GameEvents::addListener([](const std::string& line) {
        int panel = 0, file = 0;
        if (std::sscanf(line.c_str(), "layout %d %d", &panel, &file) == 2)
            session.layoutFiles.push_back(file);
    });
    session.builtRound = buildRound();
    GameEvents::removeListener(listener);
    figures["build_items"] = double(common::m_vWuPin.size());
    figures["drawing_nodes"] = bench::countDrawingNodes(*session.builtRound);
    stage::AutoreleasePool::drain();
}

void BM_RoundBuild(benchmark::State& state) {
    buildReferenceRound();
    double build = 0, copy = 0;
    long n = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        stage::Scene* round = buildRound();
        const double ms = msSince(start);
        benchmark::DoNotOptimize(round);
        stage::AutoreleasePool::drain();
        start = Clock::now();
        stage::Scene* pictures = bench::copyPictures(*session.builtRound);
        const double copyMs = msSince(start);
        benchmark::DoNotOptimize(pictures);
        stage::AutoreleasePool::drain();
        state.SetIterationTime(ms / 1000);
        build += ms;
        copy += copyMs;
        ++n;
    }
    releasePlacedItems();  // the last built round's records; its sprites are gone
    meanMs["build"] = build / double(n);
    meanMs["build-copy"] = copy / double(n);
    state.counters["build_ms"] = meanMs["build"];
    state.counters["copy_ms"] = meanMs["build-copy"];
    state.counters["ratio"] = copy > 0 ? build / copy : 0;
    state.counters["items"] = figures["build_items"];
}

// The three layers one at a time, as GamePlay::scene() makes them.
void BM_RoundBuildParts(benchmark::State& state) {
    buildReferenceRound();
    double setup = 0, picture = 0, hud = 0, sheets = 0;
    long n = 0;
    for (auto _ : state) {
        seedGameRandom(kSeed);
        RoundId = kChapter;
        roundxiao = kRound;
        auto start = Clock::now();
        benchmark::DoNotOptimize(GamePlay::create());
        const double a = msSince(start);
        start = Clock::now();
        benchmark::DoNotOptimize(GalleryLayer::create());
        const double b = msSince(start);
        start = Clock::now();
        benchmark::DoNotOptimize(GameUI::create());
        const double c = msSince(start);
        stage::AutoreleasePool::drain();
        // The setup layer's request for the sheets, made again by itself (not part of
        // the three layers' times above).
        start = Clock::now();
        ZwoptexUtils::getInstance()->initZwoptxUtilsGamePlay();
        sheets += msSince(start);
        state.SetIterationTime((a + b + c) / 1000);
        setup += a;
        picture += b;
        hud += c;
        ++n;
    }
    releasePlacedItems();
    meanMs["build-setup"] = setup / double(n);
    meanMs["build-picture"] = picture / double(n);
    meanMs["build-hud"] = hud / double(n);
    meanMs["build-sheets"] = sheets / double(n);
    state.counters["setup_ms"] = meanMs["build-setup"];
    state.counters["picture_ms"] = meanMs["build-picture"];
    state.counters["hud_ms"] = meanMs["build-hud"];
    state.counters["sheets_ms"] = meanMs["build-sheets"];
}

// The readers alone, with their file reads, over the master table and the four layouts
// the seed deals, emptying the containers first as the picture does.
void BM_RoundReaders(benchmark::State& state) {
    buildReferenceRound();
    if (session.layoutFiles.empty()) {
        state.SkipWithError("the round reported no layouts");
        return;
    }
    const stage::Files& files = stage::Files::instance();
    std::vector<uint8_t> bytes;
    double total = 0;
    long n = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        releaseItemKinds();
        for (std::vector<int>& kinds : common::m_vTypeToPic) kinds.clear();
        files.readWhole(files.fullPathForFilename("zongbiao.txt"), bytes);
        readMasterTable(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        for (int file : session.layoutFiles) {
            const std::string name = "shuju_" + std::to_string(file) + ".txt";
            files.readWhole(files.fullPathForFilename(name), bytes);
            readLayout(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            for (std::vector<int>& column : common::shuju) column.clear();
        }
        const double ms = msSince(start);
        state.SetIterationTime(ms / 1000);
        total += ms;
        ++n;
    }
    meanMs["readers"] = total / double(n);
    state.counters["readers_ms"] = meanMs["readers"];
    state.counters["kinds"] = double(common::m_vAllWuPin.size());
}

// In a running round: the old round's layers go, new ones deal the round anew.
void BM_RoundRebuild(benchmark::State& state) {
    if (!toPlay()) {
        state.SkipWithError("the round did not start");
        return;
    }
    double total = 0;
    long n = 0;
    for (auto _ : state) {
        seedGameRandom(kSeed);
        const auto start = Clock::now();
        GamePlay::rebuildRoundInRunningScene();
        const double ms = msSince(start);
        stage::AutoreleasePool::drain();
        state.SetIterationTime(ms / 1000);
        total += ms;
        ++n;
    }
    session.mode = Mode::None;  // a fresh round, no longer the busiest frame
    meanMs["rebuild"] = total / double(n);
    state.counters["rebuild_ms"] = meanMs["rebuild"];
}

// --- the busiest play frame ----------------------------------------------------------

struct PairedTimes {
    double frame = 0, bare = 0, drawCalls = 0;
    long n = 0;
};

// One step of the running scene, then the captured frame submitted bare.
void stepAgainstBare(benchmark::State& state, PairedTimes& t, bool play) {
    if (play) session.round.prepareStep();
    auto start = Clock::now();
    stage::Stage::instance().step();
    const double ms = msSince(start);
    t.drawCalls += stage::Stage::instance().getLastDrawCalls();
    start = Clock::now();
    bench::submitFrame(session.frame);
    t.bare += msSince(start);
    t.frame += ms;
    ++t.n;
    state.SetIterationTime(ms / 1000);
}

void report(benchmark::State& state, const PairedTimes& t, const std::string& name) {
    if (t.n == 0) return;
    meanMs[name] = t.frame / double(t.n);
    meanMs[name + "-bare"] = t.bare / double(t.n);
    figures[name + "_draw_calls"] = t.drawCalls / double(t.n);
    state.counters["step_ms"] = meanMs[name];
    state.counters["bare_ms"] = meanMs[name + "-bare"];
    state.counters["ratio"] = t.bare > 0 ? t.frame / t.bare : 0;
    state.counters["draw_calls"] = figures[name + "_draw_calls"];
}

void BM_PlayFrame(benchmark::State& state) {
    if (!toPlay()) {
        state.SkipWithError("the round did not reach its busiest frame");
        return;
    }
    stage::Stage::instance().setRenderEnabled(true);
    PairedTimes t;
    for (auto _ : state) stepAgainstBare(state, t, true);
    report(state, t, "play");
    state.counters["effects"] = bench::effectsOnScreen();
    state.counters["item_draw_calls"] = figures["item_draw_calls"];
}

// The same steps with every frame drawn whole, as before frames were kept: the old path
// against the new one in the same run.
void BM_PlayFrameDrawnWhole(benchmark::State& state) {
    if (!toPlay()) {
        state.SkipWithError("the round did not reach its busiest frame");
        return;
    }
    stage::Stage::instance().setRenderEnabled(true);
    stage::Stage::instance().setDrawCaching(false);
    PairedTimes t;
    for (auto _ : state) stepAgainstBare(state, t, true);
    stage::Stage::instance().setDrawCaching(true);
    report(state, t, "whole");
}

// The same steps with the drawing left out: the game's and the engine's logic alone.
void BM_PlayFrameLogicOnly(benchmark::State& state) {
    if (!toPlay()) {
        state.SkipWithError("the round did not reach its busiest frame");
        return;
    }
    stage::Stage::instance().setRenderEnabled(false);
    PairedTimes t;
    for (auto _ : state) stepAgainstBare(state, t, true);
    stage::Stage::instance().setRenderEnabled(true);
    report(state, t, "logic");
}

void BM_PlainScene(benchmark::State& state) {
    if (!toPlain()) {
        state.SkipWithError("no plain copy of the busiest frame");
        return;
    }
    PairedTimes t;
    for (auto _ : state) stepAgainstBare(state, t, false);
    report(state, t, "plain");
}

// Blocks of steps with the picture dragged, timed for the benchmark, each after a block of
// idle steps of the same round; each block after steps that let it settle (the kept frame's
// picture of its steady draws, a glide after the finger is lifted).
void BM_DraggedRound(benchmark::State& state) {
    if (!toDragged()) {
        state.SkipWithError("the round to drag did not start");
        return;
    }
    constexpr int kBlock = 60, kSettle = 60;
    stage::Stage& st = stage::Stage::instance();
    st.setRenderEnabled(true);
    auto timedSteps = [&](bool drag, int steps, double& totalMs) {
        for (int i = 0; i < steps; ++i) {
            if (drag)
                session.dragged.prepareDragStep();
            else
                session.dragged.prepareIdleStep();
            const auto start = Clock::now();
            st.step();
            totalMs += msSince(start);
        }
    };
    double dragMs = 0, idleMs = 0, unused = 0;
    long dragSteps = 0, idleSteps = 0;
    int inBlock = kBlock;
    for (auto _ : state) {
        if (inBlock == kBlock) {
            timedSteps(false, kSettle, unused);
            timedSteps(false, kBlock, idleMs);
            idleSteps += kBlock;
            timedSteps(true, kSettle, unused);
            inBlock = 0;
        }
        session.dragged.prepareDragStep();
        const auto start = Clock::now();
        st.step();
        const double ms = msSince(start);
        state.SetIterationTime(ms / 1000);
        dragMs += ms;
        ++dragSteps;
        ++inBlock;
    }
    session.dragged.prepareIdleStep();  // the finger lifted
    st.step();
    meanMs["drag"] = dragMs / double(dragSteps);
    meanMs["idle"] = idleMs / double(idleSteps);
    state.counters["drag_ms"] = meanMs["drag"];
    state.counters["idle_ms"] = meanMs["idle"];
}

void BM_BareSubmission(benchmark::State& state) {
    if (session.frame.batches.empty() && !toPlay()) {
        state.SkipWithError("no captured frame");
        return;
    }
    double total = 0;
    long n = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        bench::submitFrame(session.frame);
        const double ms = msSince(start);
        state.SetIterationTime(ms / 1000);
        total += ms;
        ++n;
    }
    meanMs["bare"] = total / double(n);
    state.counters["bare_ms"] = meanMs["bare"];
    state.counters["draw_calls"] = double(session.frame.batches.size());
}

}  // namespace

BENCHMARK(BM_RoundBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_RoundBuildParts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_RoundReaders)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_PlayFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_PlayFrameDrawnWhole)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_PlayFrameLogicOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_BareSubmission)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_RoundRebuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_PlainScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_DraggedRound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

namespace {

void printTable() {
    auto has = [](const char* k) { return meanMs.count(k) > 0; };
    auto line = [](const char* what, double ms) { std::printf("  %-44s %8.3f ms\n", what, ms); };
    std::printf("\nBuilding round %d of chapter %d (seed %ld, %.0f items, %.0f drawing nodes):\n",
                kRound, kChapter, kSeed, figures["build_items"], figures["drawing_nodes"]);
    if (has("build")) {
        line("GamePlay::scene() (goal < 2 ms)", meanMs["build"]);
        line("  the same pictures copied, no game rules", meanMs["build-copy"]);
        std::printf("  build / copy: %.2f×   goal met: %s\n",
                    meanMs["build"] / meanMs["build-copy"],
                    meanMs["build"] < kBuildGoalMs ? "yes" : "NO");
    }
    if (has("build-setup")) {
        line("  setup layer", meanMs["build-setup"]);
        line("  picture (readers, four panels)", meanMs["build-picture"]);
        line("  HUD", meanMs["build-hud"]);
        // Timed by itself after the three layers: the setup layer asks for the same
        // sheets, so this says what that request costs once they are loaded.
        line("the sheets asked for again, alone", meanMs["build-sheets"]);
    }
    if (has("readers")) line("  readers with their file reads", meanMs["readers"]);
    if (has("rebuild")) line("rebuildRoundInRunningScene() (with teardown)", meanMs["rebuild"]);

    std::printf("\nThe busiest play frame (%.0f effects, notice %s, %.0f items, %.0f triangles):\n",
                figures["effects"], figures["notice"] ? "up" : "gone", figures["item_sprites"],
                figures["triangles"]);
    if (has("play")) {
        line("play step: logic and drawing", meanMs["play"]);
        line("  bare SDL_RenderGeometry of its draw calls", meanMs["play-bare"]);
        std::printf("  play / bare: %.2f×   goal (≤ %.1f×) met: %s\n",
                    meanMs["play"] / meanMs["play-bare"], kFrameGoalRatio,
                    meanMs["play"] / meanMs["play-bare"] <= kFrameGoalRatio ? "yes" : "NO");
    }
    if (has("whole")) {
        line("play step drawing every frame whole", meanMs["whole"]);
        std::printf("  draw calls per step: %.1f drawing what changed, %.1f whole\n",
                    figures["play_draw_calls"], figures["whole_draw_calls"]);
        if (has("play"))
            std::printf("  drawing what changed / whole: %.2f×\n",
                        meanMs["play"] / meanMs["whole"]);
    }
    if (has("logic")) {
        line("play step without drawing", meanMs["logic"]);
        std::printf("  logic / bare: %.2f×\n", meanMs["logic"] / meanMs["logic-bare"]);
    }
    if (has("plain")) {
        line("plain scene step, same pictures", meanMs["plain"]);
        std::printf("  plain / bare: %.2f×\n", meanMs["plain"] / meanMs["plain-bare"]);
        if (has("play"))
            std::printf(
                "  play / plain (each against its bare run): %.2f×\n",
                (meanMs["play"] / meanMs["play-bare"]) / (meanMs["plain"] / meanMs["plain-bare"]));
    }
    if (has("bare")) line("bare submission alone", meanMs["bare"]);
    if (has("drag")) {
        std::printf("\nThe same round idle and with its picture dragged without pause:\n");
        line("idle round step", meanMs["idle"]);
        line("dragged picture step", meanMs["drag"]);
        std::printf("  dragged / idle: %s   goal (≤ %.1f×) met: %s\n",
                    bench::ratioText(meanMs["drag"], meanMs["idle"]).c_str(), kDragGoalRatio,
                    meanMs["drag"] <= kDragGoalRatio * meanMs["idle"] ? "yes" : "NO");
    }
    std::printf("\nDraw calls per frame: play %.1f, bare %.0f, plain %.1f\n",
                figures["play_draw_calls"], figures["bare_draw_calls"],
                figures["plain_draw_calls"]);
    std::printf("Item sprites (z 1): %.0f from %.0f sheet(s) in %.0f draw call(s)%s\n",
                figures["item_sprites"], figures["item_sheets"], figures["item_draw_calls"],
                figures["item_draw_calls"] == 1 ? "" : "  (goal: 1)");
    std::printf("Draw calls by texture:");
    for (const auto& [name, calls] : session.callsByTexture) {
        const size_t slash = name.find_last_of('/');
        std::printf(" %s %d,", name.empty() ? "(colour)" : name.substr(slash + 1).c_str(), calls);
    }
    std::printf("\n");
    if (figures.count("bare_pixels_off"))
        std::printf("Bare submission against the engine's frame: %.0f pixels differ\n",
                    figures["bare_pixels_off"]);
    if (figures.count("plain_pixels_off"))
        std::printf(
            "Plain copy (with its %.0f particle systems) against the engine's frame: "
            "%.0f pixels differ\n",
            figures["particle_systems"], figures["plain_pixels_off"]);
    if (figures["offscreen_passes"] > 0)
        std::printf("The captured frame had %.0f off-screen passes the bare run leaves out\n",
                    figures["offscreen_passes"]);
}

}  // namespace

int main(int argc, char** argv) {
    const char* kFramesFlag = "--frames_png=";
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], kFramesFlag, std::strlen(kFramesFlag)) == 0)
            session.framesDir = argv[i] + std::strlen(kFramesFlag);
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();
    // The captured textures and copies go before the stage closes, the stage before the
    // engine's statics.
    session.frame = {};
    session.plain.reset();
    session.builtRound.reset();
    session.game.reset();
    return 0;
}
