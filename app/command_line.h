#pragma once
// The game binary's command line. Flags live in one table (command_line.cpp): to add a
// flag, add a field here and a row there.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

struct CommandLine {
    bool headless = false;  // offscreen video, software renderer, dummy audio, no waiting
    int64_t frames = -1;    // quit after this many steps (-1: run until closed)
    // The window's size (headless: the offscreen window's pixels); none: 800 × 480.
    std::optional<std::pair<int, int>> windowSize;
    std::string shotPath;      // save the last frame here as PNG
    std::string assetsDir;     // asset search path (empty: the project's assets/)
    std::string dataDir;       // writable directory (empty: the per-user preference path)
    std::optional<long> seed;  // seed for the random draws (none: from the clock)
    std::string now;           // local wall-clock time at start, YYYY-MM-DDTHH:MM:SS
    std::string scriptPath;    // automation script to run
    std::string logPath;       // automation event log to write
    bool demo = false;         // run the engine demo scene instead of the game
    // Start this round straight after the menu scene is built: chapter 0..3 (0 the
    // challenge mode, whose round is ignored), round 1..15.
    std::optional<std::pair<int, int>> round;
    std::optional<int> autoplay;  // the self-playing mode at this level (1..5)
    int64_t rounds = 0;           // with --autoplay: quit once this many rounds ended
    int pictureScale = 0;         // 1 the usual pictures, 2 the double-size, 0 the screen's
    bool help = false;
};

enum class ParseStatus { Ok, Error };

// Fills `out` from argv. On an unknown flag or a bad value returns Error with a
// message in `error`.
ParseStatus parseCommandLine(int argc, const char* const* argv, CommandLine& out,
                             std::string& error);

// One line per flag, for --help and errors.
std::string commandLineUsage(const std::string& program);
