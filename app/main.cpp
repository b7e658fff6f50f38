// Entry point: reads the command line, sets up files, runs the game (or the engine demo).
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "AppDelegate.h"
#include "automation_log.h"
#include "automation_runner.h"
#include "automation_script.h"
#include "autoplay.h"
#include "command_line.h"
#include "engine_demo.h"
#include "screens/BrokenAsset.h"
#include "stage/application.h"
#include "stage/files.h"
#include "state/System.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "sharp-eyes: %s\n", message.c_str());
    return 2;
}

// A window needs an X11 or Wayland display, unless SDL_VIDEODRIVER names the video
// driver to use (offscreen, dummy, kmsdrm, ...). Without either, SDL would fall back to
// a window nobody can see, and the game would run on unseen until killed.
bool windowCanOpen() {
#ifdef __linux__
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
#else
    return true;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine options;
    std::string error;
    if (parseCommandLine(argc, argv, options, error) != ParseStatus::Ok) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), commandLineUsage(argv[0]).c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", commandLineUsage(argv[0]).c_str());
        return 0;
    }
    if (!options.headless && !windowCanOpen()) {
        return fail(
            "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
            "run with --headless to play without a window");
    }

    stage::Files& files = stage::Files::instance();
    files.setApplicationName("sharp-eyes", "sharp-eyes");
    if (!options.assetsDir.empty()) files.setAssetsDir(options.assetsDir);
    if (!options.dataDir.empty()) files.setWritablePath(options.dataDir);

    stage::RunOptions run;
    run.stage.headless = options.headless;
    run.stage.pictureScale = options.pictureScale;
    run.stage.title = "火眼金睛";
    if (options.windowSize) {
        run.stage.windowWidth = options.windowSize->first;
        run.stage.windowHeight = options.windowSize->second;
    }
    run.maxSteps = options.frames;
    run.shotPath = options.shotPath;

    if (options.demo) {
        EngineDemo demo;
        return stage::Application::run(demo, run);
    }

    if (!options.now.empty() && !System::setClock(options.now)) {
        return fail("bad value for --now: '" + options.now + "' (YYYY-MM-DDTHH:MM:SS)");
    }
    std::unique_ptr<AutomationRunner> runner;
    if (!options.scriptPath.empty()) {
        ParsedScript script = loadScript(options.scriptPath);
        if (!script.error.empty()) return fail(script.error);
        runner = std::make_unique<AutomationRunner>(std::move(script.commands), options.headless);
        runner->install();
    }
    std::unique_ptr<AutoPlayer> player;
    if (options.autoplay) {
        // Its own choices are seeded too, so a seeded run plays the same way again.
        player = std::make_unique<AutoPlayer>(*options.autoplay,
                                              static_cast<uint32_t>(options.seed.value_or(1)),
                                              static_cast<int>(options.rounds));
        player->install();
    }
    AutomationLog log;
    if (!options.logPath.empty() && !log.open(options.logPath, error)) return fail(error);

    AppDelegate delegate(options.seed);
    if (options.round) delegate.setStartRound(options.round->first, options.round->second);
    const int status = stage::Application::run(delegate, run);
    if (BrokenAsset::found()) return BrokenAsset::kExitStatus;
    if (player && player->stuck()) return 3;
    return status;
}
