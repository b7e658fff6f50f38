#include "command_line.h"

#include <charconv>
#include <functional>
#include <vector>

namespace {

struct Flag {
    const char* name;
    const char* valueName;  // null: the flag takes no value
    const char* help;
    // Stores the value; returns false when it is not acceptable.
    std::function<bool(CommandLine&, const std::string&)> apply;
};

bool toInt64(const std::string& text, int64_t& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

const std::vector<Flag>& flags() {
    static const std::vector<Flag> table = {
        {"--headless", nullptr, "run without a display (offscreen video, dummy audio)",
         [](CommandLine& c, const std::string&) { return c.headless = true; }},
        {"--frames", "N", "quit after N steps",
         [](CommandLine& c, const std::string& v) {
             return toInt64(v, c.frames) && c.frames >= 0;
         }},
        {"--shot", "FILE.png", "save the last frame as a PNG on quit",
         [](CommandLine& c, const std::string& v) {
             c.shotPath = v;
             return !v.empty();
         }},
        {"--assets", "DIR", "read assets from DIR",
         [](CommandLine& c, const std::string& v) {
             c.assetsDir = v;
             return !v.empty();
         }},
        {"--data-dir", "DIR", "keep saved data in DIR",
         [](CommandLine& c, const std::string& v) {
             c.dataDir = v;
             return !v.empty();
         }},
        {"--help", nullptr, "show this list",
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
        if (flag->valueName && !inlineValue) {
            if (i + 1 >= argc) {
                error = arg + " needs a value (" + flag->valueName + ")";
                return ParseStatus::Error;
            }
            value = argv[++i];
        } else if (!flag->valueName && inlineValue) {
            error = arg + " takes no value";
            return ParseStatus::Error;
        }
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
        if (left.size() < 24) left.resize(24, ' ');
        text += left + " " + f.help + "\n";
    }
    return text;
}
