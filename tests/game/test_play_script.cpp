// Starting the game where no window can open: the binary and ./scripts/play stop at once
// and name --headless, while --headless, an explicit video driver and --help still run; a
// script without bounds is refused before the run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "game_binary.h"

namespace {

using test_support::gameBinary;

namespace fs = std::filesystem;

fs::path playScript() {
    return fs::path(SHARP_EYES_TEST_DATA_DIR).parent_path().parent_path() / "scripts" / "play";
}

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Outcome {
    int status = -1;  // exit status; 124 when the time limit ended it
    std::string out;
    std::string err;
};

// Runs the command without any display in its environment, plus `env` (NAME=VALUE ...).
// The time limit only keeps a regression (a game running on unseen) from hanging the suite.
Outcome runWithoutDisplay(const fs::path& program, const std::string& args,
                          const std::string& env) {
    static int runs = 0;
    const fs::path dir =
        fs::temp_directory_path() /
        ("sharp-eyes-play-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    fs::create_directories(dir / "data");
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + env +
        " timeout 60 " + quoted(program.string()) + " " + args + " --data-dir " +
        quoted((dir / "data").string()) + " >" + quoted((dir / "out").string()) + " 2>" +
        quoted((dir / "err").string());
    Outcome run;
    const int raw = std::system(command.c_str());
    if (raw != -1 && WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    run.out = readFile(dir / "out");
    run.err = readFile(dir / "err");
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return run;
}

TEST(PlayWithoutDisplay, TheBinaryStopsAtOnceAndNamesHeadless) {
    ASSERT_TRUE(fs::exists(gameBinary())) << gameBinary() << ": build the sharp-eyes target";
    const Outcome run = runWithoutDisplay(gameBinary(), "", "");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST(PlayWithoutDisplay, TheBinaryRunsWhenItNeedsNoWindow) {
    ASSERT_TRUE(fs::exists(gameBinary())) << gameBinary() << ": build the sharp-eyes target";
    struct Case {
        const char* what;
        const char* args;
        const char* env;
    } cases[] = {
        {"--headless", "--headless --frames 2", ""},
        // Drawn in software: a GL context on the offscreen driver would load the system's
        // GL libraries, whose own leaks fail the sanitizer build.
        {"an explicit offscreen driver", "--frames 2",
         "SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0"},
        {"an explicit dummy driver", "--frames 2", "SDL_VIDEODRIVER=dummy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = runWithoutDisplay(gameBinary(), c.args, c.env);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("no display"), std::string::npos) << run.err;
    }
    const Outcome help = runWithoutDisplay(gameBinary(), "--help", "");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos) << help.out;
}

TEST(PlayWithoutDisplay, AnEmptyDisplayIsNoDisplay) {
    ASSERT_TRUE(fs::exists(gameBinary())) << gameBinary() << ": build the sharp-eyes target";
    const Outcome run = runWithoutDisplay(gameBinary(), "", "DISPLAY= WAYLAND_DISPLAY=");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
}

// A script is read whole and checked before the run starts: one without end or asking for
// steps without end is an error at load, exit status 2, naming the line.
TEST(ScriptLimits, TheBinaryRefusesABoundlessScriptBeforeTheRun) {
    ASSERT_TRUE(fs::exists(gameBinary())) << gameBinary() << ": build the sharp-eyes target";
    const Outcome zero = runWithoutDisplay(gameBinary(), "--headless --script /dev/zero", "");
    EXPECT_EQ(zero.status, 2);
    EXPECT_NE(zero.err.find("/dev/zero: a script of more than 1048576 bytes"), std::string::npos)
        << zero.err;

    const fs::path script =
        fs::temp_directory_path() / ("sharp-eyes-drag-" + std::to_string(::getpid()) + ".script");
    std::ofstream(script) << "wait 5\ndrag 0 0 800 480 1000000000\n";
    const Outcome drag =
        runWithoutDisplay(gameBinary(), "--headless --script " + quoted(script.string()), "");
    fs::remove(script);
    EXPECT_EQ(drag.status, 2);
    EXPECT_NE(drag.err.find("line 2: N is more than 1000000 steps"), std::string::npos) << drag.err;
}

// The script checks before it builds anything, so this costs no build.
TEST(PlayWithoutDisplay, TheScriptStopsBeforeBuildingAndNamesHeadless) {
    ASSERT_TRUE(fs::exists(playScript())) << playScript();
    const Outcome run = runWithoutDisplay(playScript(), "--seed 3", "");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("building"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace
