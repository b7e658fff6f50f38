// The game's frames through the renderer a window uses and through the software renderer,
// as CPU time per frame (the whole process's: a software rasteriser behind OpenGL draws
// on threads of its own) against baselines measured in the same run:
//
//   - the floor: the same window only cleared and presented, no scene;
//   - the old path: the same screen with every frame drawn whole (draw caching off), for
//     the new path that keeps the last frame and draws only what changed.
//
// Screens: the main menu idle (its ripple running), a round's busiest frame (bench/shared/
// busy_round.h), the round's result with the chapter-unlock fireworks, and a round left
// idle against the same round with its picture dragged without pause (bench/shared/
// dragged_round.h). Each screen's frames run in blocks: floor, new, old, then floor, old,
// new, and so on, so that a change in the machine's load weighs on every side alike.
//
// First in an 800 × 480 window through SDL's OpenGL renderer (a display is needed:
// scripts/bench starts one under Xvfb where there is none; without one this part is
// skipped and says so), then the idle and dragged round in a 1600 × 960 one, then
// headless through the software renderer.
//
//   bench_renderers [--only=opengl|software] [--rounds=N] [--frames_png=DIR]
//
// --rounds sets how many blocks of each kind a screen runs (8); --frames_png saves each
// screen's first new-path frame as a PNG in DIR, to look at.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "display.h"
#include "game_harness.h"
#include "ratio.h"
#include "screens/GameOver.h"
#include "sdl/sdl_display.h"
#include "shared/busy_round.h"
#include "shared/dragged_round.h"
#include "shared/frame_capture.h"
#include "shared/unlock_result.h"
#include "stage/particle_system.h"
#include "stage/stage.h"
#include "state/GameState.h"

namespace {

constexpr long kSeed = 5;
constexpr int kChapter = 3, kRound = 7;  // the round bench's busiest frame
constexpr int kBlockFrames = 60;
constexpr int kWarmUpFrames = 30;
constexpr int kSettleFrames = 30;  // untimed, at the start of a block of a lasting screen
// Goals for the busiest play frame: through OpenGL the new path at most half the old
// one's time, through the software renderer at most 3 ms.
constexpr double kOpenGlGoalRatio = 0.5;
constexpr double kSoftwareGoalMs = 3.0;
// Goal for a picture dragged without pause: at most this many times an idle round.
constexpr double kDragGoalRatio = 1.5;

int rounds = 8;
std::string framesDir;
std::string onlyScreens;  // comma-separated names; empty: every screen

bool screenWanted(const std::string& name) {
    if (onlyScreens.empty()) return true;
    return ("," + onlyScreens + ",").find("," + name + ",") != std::string::npos;
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

double wallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A window's events are read every frame, as the application's loop does, and dropped.
void pumpEvents() {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

struct Sample {
    double cpuMs = 0, wallMs = 0, drawCalls = 0;
    long frames = 0;
    uint64_t presented = 0;

    double cpuPerFrame() const { return frames ? cpuMs / double(frames) : 0; }
    double wallPerFrame() const { return frames ? wallMs / double(frames) : 0; }
    double cores() const { return wallMs > 0 ? cpuMs / wallMs : 0; }
};

void timeFrames(Sample& s, int frames, const std::function<void()>& frame, bool countDraws) {
    stage::Stage& st = stage::Stage::instance();
    const uint64_t presented = st.getPresentedFrames();
    const double cpu = processCpuMs(), wall = wallMs();
    for (int i = 0; i < frames; ++i) {
        pumpEvents();
        frame();
        if (countDraws) s.drawCalls += st.getLastDrawCalls();
    }
    s.cpuMs += processCpuMs() - cpu;
    s.wallMs += wallMs() - wall;
    s.frames += frames;
    s.presented += st.getPresentedFrames() - presented;
}

// The floor: the window cleared and presented, nothing drawn.
void presentOnly() {
    SDL_Renderer* renderer = stage::sdl::renderer();
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

struct Screen {
    std::string name;
    int blockFrames = kBlockFrames;
    std::function<void()> beforeBlock;  // not timed: what a block starts from
    std::function<void()> frame;        // one frame, timed
};

struct ScreenResult {
    std::string name;
    Sample floor, fresh, old;
};

void saveFrame(const std::string& renderer, const std::string& screen) {
    if (framesDir.empty()) return;
    stage::Stage::instance().saveFrame(framesDir + "/" + renderer + "_" + screen + ".png");
}

ScreenResult measure(const std::string& renderer, Screen& screen) {
    stage::Stage& st = stage::Stage::instance();
    ScreenResult r;
    r.name = screen.name;
    if (!screenWanted(screen.name)) return r;
    auto block = [&](Sample& s, bool caching) {
        st.setDrawCaching(caching);
        if (screen.beforeBlock) {
            screen.beforeBlock();
        } else {
            // A screen that stays up (the menu, the round) is timed as it runs on: the
            // kept frame has had the frames it takes to settle after the other path's
            // block, as it has in a window that stays open.
            Sample settling;
            timeFrames(settling, kSettleFrames, screen.frame, false);
        }
        timeFrames(s, screen.blockFrames, screen.frame, true);
    };
    if (screen.beforeBlock) screen.beforeBlock();
    Sample warmUp;
    timeFrames(warmUp, kWarmUpFrames, screen.frame, false);
    saveFrame(renderer, screen.name);
    for (int i = 0; i < rounds; ++i) {
        timeFrames(r.floor, screen.blockFrames, presentOnly, false);
        // The floor cleared the window: what it showed is lost, as when it is uncovered.
        stage::display::frameLost();
        if (i % 2 == 0) {
            block(r.fresh, true);
            block(r.old, false);
        } else {
            block(r.old, false);
            block(r.fresh, true);
        }
    }
    st.setDrawCaching(true);
    return r;
}

// Distinct textures the busiest frame draws from and the particle systems on it: the
// fewest draw calls a frame drawn whole can take, one per texture and system.
struct DrawBound {
    int textures = 0, particleSystems = 0;
};

void countParticleSystems(const stage::Node& node, int& n) {
    if (node.isVisible() && dynamic_cast<const stage::ParticleSystem*>(&node)) ++n;
    for (const stage::Node* child : node.getChildren()) countParticleSystems(*child, n);
}

DrawBound drawBound() {
    DrawBound b;
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    if (!scene) return b;
    const bench::CapturedFrame frame = bench::captureScene(*scene);
    std::set<const stage::Texture*> textures;
    for (const bench::CapturedBatch& batch : frame.batches)
        if (batch.texture) textures.insert(batch.texture.get());
    b.textures = int(textures.size());
    countParticleSystems(*scene, b.particleSystems);
    return b;
}

// A renderer and window size to run the screens on; `roundOnly`: only the idle and dragged
// round.
struct RunConfig {
    std::string renderer;
    int width = 800, height = 480;
    bool roundOnly = false;
    std::string name() const {
        return renderer + "-" + std::to_string(width) + "x" + std::to_string(height);
    }
};

struct RendererResult {
    RunConfig config;
    std::string renderer, sdlName, videoDriver;
    std::vector<ScreenResult> screens;
    DrawBound bound;
    double wholeDrawCalls = 0;
};

std::string sdlRendererName() {
    SDL_RendererInfo info{};
    if (SDL_Renderer* r = stage::sdl::renderer(); r && SDL_GetRendererInfo(r, &info) == 0)
        return info.name;
    return "?";
}

// The idle round and the same round dragged, one after the other.
bool runDraggedRound(GameHarness& game, RendererResult& out) {
    bench::DraggedRound round;
    if (!round.start(game, kChapter, kRound, kSeed)) {
        std::fprintf(stderr, "bench_renderers: the round to drag did not start\n");
        return false;
    }
    Screen idle{"idle", kBlockFrames, nullptr, [&] {
                    round.prepareIdleStep();
                    game.step();
                }};
    out.screens.push_back(measure(out.renderer, idle));
    Screen drag{"drag", kBlockFrames, nullptr, [&] {
                    round.prepareDragStep();
                    game.step();
                }};
    out.screens.push_back(measure(out.renderer, drag));
    round.prepareIdleStep();  // the finger lifted
    game.step();
    return true;
}

// The screens, one after the other, in one game.
bool runScreens(GameHarness& game, RendererResult& out) {
    out.sdlName = sdlRendererName();
    const char* driver = SDL_GetCurrentVideoDriver();
    out.videoDriver = driver ? driver : "?";
    // The first launch of a day shows the daily reward; the same day's second does not.
    game.relaunch();
    game.step(kWarmUpFrames);
    if (out.config.roundOnly) return runDraggedRound(game, out);
    Screen menu{"menu", kBlockFrames, nullptr, [&] { game.step(); }};
    out.screens.push_back(measure(out.renderer, menu));

    bench::BusyRound round;
    xinshou = false;  // a player past the first round's tutorial
    if (!round.start(game, kChapter, kRound, kSeed)) {
        std::fprintf(stderr, "bench_renderers: the round did not reach its busiest frame\n");
        return false;
    }
    Screen play{"play", kBlockFrames, nullptr, [&] {
                    round.prepareStep();
                    game.step();
                }};
    out.screens.push_back(measure(out.renderer, play));
    out.bound = drawBound();
    stage::Stage::instance().setDrawCaching(false);
    round.prepareStep();
    game.step();
    out.wholeDrawCalls = stage::Stage::instance().getLastDrawCalls();
    stage::Stage::instance().setDrawCaching(true);

    if (!runDraggedRound(game, out)) return false;

    game.startRound(1, 15);
    bool shown = true;
    Screen result{"result", bench::kUnlockMessageFrames,
                  [&] { shown = shown && bench::showUnlockResult(game) != nullptr; },
                  [&] { game.step(); }};
    out.screens.push_back(measure(out.renderer, result));
    if (!shown) {
        std::fprintf(stderr, "bench_renderers: the unlock message did not show\n");
        return false;
    }
    return true;
}

void printResult(RendererResult r) {
    // Screens left out by --screens have no frames.
    std::erase_if(r.screens, [](const ScreenResult& s) { return s.fresh.frames == 0; });
    std::printf(
        "\n%s (SDL renderer \"%s\", video driver \"%s\"), CPU ms per frame (whole "
        "process), %d blocks each:\n",
        r.config.name().c_str(), r.sdlName.c_str(), r.videoDriver.c_str(), rounds);
    std::printf("  %-8s %9s %9s %9s %9s %9s %9s %11s %9s\n", "screen", "floor", "new", "old",
                "new/floor", "old/floor", "new/old", "draws new", "old");
    for (const ScreenResult& s : r.screens) {
        const double f = s.floor.cpuPerFrame(), n = s.fresh.cpuPerFrame(), o = s.old.cpuPerFrame();
        std::printf("  %-8s %9.3f %9.3f %9.3f %9s %9s %9s %11.1f %9.1f\n", s.name.c_str(), f, n, o,
                    bench::ratioText(n, f).c_str(), bench::ratioText(o, f).c_str(),
                    bench::ratioText(n, o).c_str(), s.fresh.drawCalls / double(s.fresh.frames),
                    s.old.drawCalls / double(s.old.frames));
    }
    std::printf("  wall ms per frame and cores (CPU / wall):\n");
    for (const ScreenResult& s : r.screens)
        std::printf(
            "  %-8s floor %.3f (%.2f)  new %.3f (%.2f)  old %.3f (%.2f)  presented new "
            "%llu of %ld, old %llu of %ld\n",
            s.name.c_str(), s.floor.wallPerFrame(), s.floor.cores(), s.fresh.wallPerFrame(),
            s.fresh.cores(), s.old.wallPerFrame(), s.old.cores(),
            static_cast<unsigned long long>(s.fresh.presented), s.fresh.frames,
            static_cast<unsigned long long>(s.old.presented), s.old.frames);
    for (const ScreenResult& s : r.screens) {
        if (s.name != "play") continue;
        const double n = s.fresh.cpuPerFrame(), o = s.old.cpuPerFrame();
        if (r.config.renderer == "opengl")
            std::printf("  busiest play frame new / old: %s   goal (≤ %.1f×) met: %s\n",
                        bench::ratioText(n, o).c_str(), kOpenGlGoalRatio,
                        o > 0 && n / o <= kOpenGlGoalRatio ? "yes" : "NO");
        else
            std::printf("  busiest play frame: %.3f ms   goal (≤ %.0f ms) met: %s\n", n,
                        kSoftwareGoalMs, n <= kSoftwareGoalMs ? "yes" : "NO");
    }
    const ScreenResult* idle = nullptr;
    const ScreenResult* drag = nullptr;
    for (const ScreenResult& s : r.screens) {
        if (s.name == "idle") idle = &s;
        if (s.name == "drag") drag = &s;
    }
    if (idle && drag) {
        const double d = drag->fresh.cpuPerFrame(), i = idle->fresh.cpuPerFrame();
        std::printf(
            "  dragged picture / idle round: %s (drawn whole: %s)   goal (≤ %.1f×) met: %s\n",
            bench::ratioText(d, i).c_str(), bench::ratioText(drag->old.cpuPerFrame(), i).c_str(),
            kDragGoalRatio, i > 0 && d / i <= kDragGoalRatio ? "yes" : "NO");
    }
    if (r.config.roundOnly) return;
    const int bound = r.bound.textures + r.bound.particleSystems;
    std::printf(
        "  busiest play frame drawn whole: %.0f draw calls; %d distinct textures + %d "
        "particle systems = %d   goal (calls ≤ %d) met: %s\n",
        r.wholeDrawCalls, r.bound.textures, r.bound.particleSystems, bound, bound,
        r.wholeDrawCalls <= bound ? "yes" : "NO");
    for (const ScreenResult& s : r.screens) {
        if (s.name != "play" || s.fresh.frames == 0) continue;
        const double calls = s.fresh.drawCalls / double(s.fresh.frames);
        std::printf(
            "  busiest play frame drawing what changed: %.1f draw calls   goal (calls ≤ %d) "
            "met: %s\n",
            calls, bound, calls <= bound ? "yes" : "NO");
    }
}

enum class Outcome { Measured, Skipped, Failed };

Outcome runRenderer(const RunConfig& config, RendererResult& out) {
    const std::string& renderer = config.renderer;
    out.config = config;
    out.renderer = config.name();
    GameHarness::Options options;
    options.seed = kSeed;
    options.window = renderer == "opengl";
    options.windowWidth = config.width;
    options.windowHeight = config.height;
    if (options.window) {
        // Ask SDL for its OpenGL renderer by name; without the hint it may pick another.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    }
    auto game = std::make_unique<GameHarness>(options);
    if (!game->stageOpen()) {
        std::printf(
            "\n%s: skipped: no window could be opened (%s). Run it through "
            "scripts/bench, which starts Xvfb where there is no display.\n",
            renderer.c_str(), SDL_GetError());
        return Outcome::Skipped;
    }
    const bool ok = runScreens(*game, out);
    game.reset();
    return ok ? Outcome::Measured : Outcome::Failed;
}

}  // namespace

int main(int argc, char** argv) {
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--only=", 0) == 0)
            only = arg.substr(7);
        else if (arg.rfind("--rounds=", 0) == 0)
            rounds = std::max(1, std::atoi(arg.c_str() + 9));
        else if (arg.rfind("--frames_png=", 0) == 0)
            framesDir = arg.substr(13);
        else if (arg.rfind("--screens=", 0) == 0)
            onlyScreens = arg.substr(10);
        else {
            std::fprintf(stderr,
                         "usage: %s [--only=opengl|software] [--rounds=N] "
                         "[--frames_png=DIR] [--screens=menu,play,idle,drag,result]\n",
                         argv[0]);
            return 2;
        }
    }
    // The window first: a headless stage sets SDL's video driver for the process.
    std::vector<RendererResult> results;
    int failed = 0;
    const RunConfig runs[] = {
        {"opengl", 800, 480, false}, {"opengl", 1600, 960, true}, {"software", 800, 480, false}};
    for (const RunConfig& run : runs) {
        if (!only.empty() && only != run.renderer) continue;
        if (run.renderer == "opengl" && !std::getenv("DISPLAY") &&
            !std::getenv("WAYLAND_DISPLAY")) {
            std::printf(
                "\n%s: skipped: no display (DISPLAY is not set). scripts/bench "
                "runs this bench under Xvfb where there is none.\n",
                run.name().c_str());
            continue;
        }
        RendererResult r;
        const Outcome outcome = runRenderer(run, r);
        if (outcome == Outcome::Measured) results.push_back(std::move(r));
        failed += outcome == Outcome::Failed ? 1 : 0;
    }
    for (const RendererResult& r : results) printResult(r);
    return failed ? 1 : 0;
}
