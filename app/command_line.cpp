/*
 * Turns the program's arguments into a CommandLine and builds the usage text, both from one table
 * of flags. The parser walks argv once: it splits off an inline value, finds the flag's row,
 * gathers as many words as the row asks for, and hands the text to the row's function, which
 * checks it and stores it. The first argument that fails ends the walk with a message, and fields
 * filled before that keep their new values. Nothing is acted on here, not even the help flag: the
 * caller reads the fields.
 */
#include "command_line.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <vector>

#include "autoplay.h"

namespace {

// One row of the table. The parser takes the number of words from valueCount and the usage text
// prints valueName, so the two must agree.
struct Flag {
    const char* name;
    const char* valueName;  // null: the flag takes no value
    int valueCount;         // words the value takes (joined by one space); -1: one, optional
    const char* help;
    // Stores the value; returns false when it is not acceptable.
    std::function<bool(CommandLine&, const std::string&)> apply;
};

// The whole text must be the number: empty text, a leading space or plus sign, "12x" and values
// out of range all fail. With "12x" the 12 is already written to out, so go by the result, not by
// out.
bool toInt64(const std::string& text, int64_t& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// "YYYY-MM-DDTHH:MM:SS" with every field in its calendar range.
bool isLocalTime(const std::string& v) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    if (std::sscanf(v.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6)
        return false;
    // The length of 19 forces zero-padded fields, and comparing it with `used` refuses trailing
    // text. The tests for negatives are needed because %2d also reads "-1", which fills two
    // characters and so passes the length test.
    return used == int(v.size()) && v.size() == 19 && y >= 1970 && mo >= 1 && mo <= 12 && d >= 1 &&
           d <= 31 && h <= 23 && mi <= 59 && s <= 59 && h >= 0 && mi >= 0 && s >= 0;
}

bool toInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// "C R": a chapter 1..3 with a round 1..15, or chapter 0 (the challenge mode) with any
// round number, which it ignores.
bool parseRound(const std::string& v, CommandLine& c) {
    // "2 7" splits at index 1 into chapter 2 and round 7. A second space would stay in front of
    // the round and make toInt fail.
    const size_t space = v.find(' ');
    int chapter = 0, round = 0;
    if (space == std::string::npos || !toInt(v.substr(0, space), chapter) ||
        !toInt(v.substr(space + 1), round))
        return false;
    if (chapter < 0 || chapter > 3) return false;
    if (chapter != 0 && (round < 1 || round > 15)) return false;
    // The challenge's round must still be a number but is stored as 1, so "0 99" gives (0, 1).
    c.round = std::make_pair(chapter, chapter == 0 ? 1 : round);
    return true;
}

// "WxH": a window of W × H points, each side 1..16384.
bool parseSize(const std::string& v, CommandLine& c) {
    // Splits at the first x: "800x480" gives 800 and 480, while "800x480x2" fails because "480x2"
    // is not a whole number.
    const size_t x = v.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !toInt(v.substr(0, x), w) || !toInt(v.substr(x + 1), h))
        return false;
    constexpr int kLargest = 16384;
    if (w < 1 || h < 1 || w > kLargest || h > kLargest) return false;
    c.windowSize = std::make_pair(w, h);
    return true;
}

// Built on the first call and kept until the program ends, so pointers to its rows stay valid. The
// order of the rows is the order of the help list.
const std::vector<Flag>& flags() {
    static const std::vector<Flag> table = {
        {"--headless", nullptr, 0, "run without a display (offscreen video, dummy audio)",
         [](CommandLine& c, const std::string&) { return c.headless = true; }},
        {"--size", "WxH", 1,
         "a window of W x H points (headless: pixels), 800x480 when not given; the game's "
         "width follows its shape",
         [](CommandLine& c, const std::string& v) { return parseSize(v, c); }},
        {"--frames", "N", 1, "quit after N steps",
         [](CommandLine& c, const std::string& v) {
             // 0 is accepted, but -1, the field's mark for no limit, cannot be typed.
             return toInt64(v, c.frames) && c.frames >= 0;
         }},
        {"--shot", "FILE.png", 1, "save the last frame as a PNG on quit",
         [](CommandLine& c, const std::string& v) {
             c.shotPath = v;
             return !v.empty();
         }},
        {"--assets", "DIR", 1, "read assets from DIR",
         [](CommandLine& c, const std::string& v) {
             c.assetsDir = v;
             return !v.empty();
         }},
        {"--data-dir", "DIR", 1, "keep saved data in DIR",
         [](CommandLine& c, const std::string& v) {
             c.dataDir = v;
             return !v.empty();
         }},
        {"--seed", "N", 1, "seed the random draws with N",
         [](CommandLine& c, const std::string& v) {
             int64_t n = 0;
             if (!toInt64(v, n)) return false;
             c.seed = static_cast<long>(n);
             return true;
         }},
        {"--now", "TIME", 1, "start the wall clock at local TIME, YYYY-MM-DDTHH:MM:SS",
         [](CommandLine& c, const std::string& v) {
             c.now = v;
             return isLocalTime(v);
         }},
        {"--script", "FILE", 1, "run the automation script FILE",
         [](CommandLine& c, const std::string& v) {
             c.scriptPath = v;
             return !v.empty();
         }},
        {"--log", "FILE", 1,
         "write one line per event (sounds, messages, scenes, saves); FILE console: the standard "
         "output",
         [](CommandLine& c, const std::string& v) {
             c.logPath = v;
             return !v.empty();
         }},
        {"--round", "C R", 2,
         "start round R of chapter C (1..3, 1..15) at once; C 0: the challenge mode",
         [](CommandLine& c, const std::string& v) { return parseRound(v, c); }},
        {"--autoplay", "[LEVEL]", -1,
         "the game plays itself, at LEVEL 1 (clumsy) .. 5 (sharp), 3 when not given",
         [](CommandLine& c, const std::string& v) {
             // Stays at the default when the value is empty, which covers both a bare --autoplay
             // and "--autoplay=".
             int level = AutoPlayer::kDefaultLevel;
             if (!v.empty() && (!toInt(v, level) || level < AutoPlayer::kMinLevel ||
                                level > AutoPlayer::kMaxLevel))
                 return false;
             c.autoplay = level;
             return true;
         }},
        {"--rounds", "N", 1, "with --autoplay: quit once N rounds have ended",
         [](CommandLine& c, const std::string& v) { return toInt64(v, c.rounds) && c.rounds > 0; }},
        {"--pictures", "1|2", 1,
         "load the usual pictures (1) or the double-size ones (2) whatever the screen's density",
         [](CommandLine& c, const std::string& v) {
             // 0, the field's mark for following the screen, is refused here.
             return toInt(v, c.pictureScale) && (c.pictureScale == 1 || c.pictureScale == 2);
         }},
        {"--demo", nullptr, 0, "run the engine demo scene instead of the game",
         [](CommandLine& c, const std::string&) { return c.demo = true; }},
        {"--help", nullptr, 0, "show this list",
         [](CommandLine& c, const std::string&) { return c.help = true; }},
    };
    return table;
}

}  // namespace

ParseStatus parseCommandLine(int argc, const char* const* argv, CommandLine& out,
                             std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        // Both "--frames 120" and "--frames=120".
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            // Cuts at the first '=', so a value may hold more of them: "--shot=a=b.png" gives
            // "a=b.png". The value must be taken before arg is shortened.
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const Flag* flag = nullptr;
        for (const Flag& f : flags())
            if (arg == f.name) flag = &f;
        if (!flag) {
            error = "unknown option: " + std::string(argv[i]);
            return ParseStatus::Error;
        }
        if (flag->valueCount < 0 && !inlineValue) {
            // An optional value: the next word when it is not a flag.
            if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) value = argv[++i];
        } else if (flag->valueName && !inlineValue) {
            // The last word needed is at i + valueCount. For "prog --round 2", 1 + 2 reaches argc
            // 3 and is an error; with "2 7" argc is 4 and it fits.
            if (i + flag->valueCount >= argc) {
                error = arg + " needs a value (" + flag->valueName + ")";
                return ParseStatus::Error;
            }
            value = argv[++i];
            // Each ++i also consumes the word, so the outer loop goes on after the value.
            for (int k = 1; k < flag->valueCount; ++k) value += std::string(" ") + argv[++i];
        } else if (!flag->valueName && inlineValue) {
            error = arg + " takes no value";
            return ParseStatus::Error;
        }
        // A flag without a value gets an empty string here. A repeated flag overwrites what the
        // earlier one stored.
        if (!flag->apply(out, value)) {
            error = "bad value for " + arg + ": '" + value + "'";
            return ParseStatus::Error;
        }
    }
    return ParseStatus::Ok;
}

std::string commandLineUsage(const std::string& program) {
    std::string text = "usage: " + program + " [options]\n";
    for (const Flag& f : flags()) {
        std::string left = std::string("  ") + f.name;
        if (f.valueName) left += std::string(" ") + f.valueName;
        // Pads short names so the help texts line up; without the test, resize would cut a longer
        // one.
        if (left.size() < 24) left.resize(24, ' ');
        text += left + " " + f.help + "\n";
    }
    return text;
}
