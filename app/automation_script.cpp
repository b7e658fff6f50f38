/*
 * Reads an automation script and turns it into checked commands, or into one error that names the
 * line. loadScript reads a bounded part of the file, parseScript splits it into lines, and
 * parseScriptLine matches the first word against a table and checks the arguments for that kind.
 * The number helpers refuse a word unless all of it is a number in range, so the code that runs
 * the commands gets finite coordinates and bounded counts.
 */
#include "automation_script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

// Splits at any run of white space; there is no quoting, so an argument such as a file name cannot
// contain a space.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) out.push_back(word);
    return out;
}

// A plain decimal number and nothing else: no sign of plus, no spaces, no hexadecimal.
// (strtod, since not every C++ library the game builds with reads floating-point numbers
// with from_chars.)
bool toDouble(const std::string& s, double& out) {
    // strtod by itself would take leading blanks, a plus, "inf", "nan" and hexadecimal. "-inf"
    // passes this test and is caught by isfinite below.
    if (s.empty() ||
        !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || s[0] == '.') ||
        s.find_first_of("xX") != std::string::npos)
        return false;
    // strtod sets errno on a range error but does not clear it, so an old value would look like a
    // failure.
    errno = 0;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The end pointer must reach the end of the word: "12abc" stops after 12 and is refused.
    return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
}

bool toFloat(const std::string& s, float& out) {
    double value = 0;
    // Checked before the cast, as a double outside the range of float has no defined conversion:
    // 1e39 is refused here.
    if (!toDouble(s, value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(value);
    return true;
}

bool toCount(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    // from_chars takes no plus and no blanks and reports overflow. "12x" fails because p stops at
    // the x, "-1" by the range test; `out` may have been changed even when the result is false.
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && out >= 0 && out <= kMaxScriptCount;
}

// Whether the word is a count of digits beyond what a script may ask for.
bool countTooLarge(const std::string& s) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
    // Leading zeros do not count: "00012" has 2 digits, and "000" has none because min turns npos
    // into the size. More than 7 digits is too large without converting, so stoi sees at most
    // 9,999,999 and cannot overflow.
    const size_t digits = s.size() - std::min(s.find_first_not_of('0'), s.size());
    return digits > 7 || std::stoi(s) > kMaxScriptCount;
}

// The longest clock jump one line may ask for: a hundred years. Far larger values would
// not fit the clock's microseconds and wrap it round to a date long past.
constexpr double kMaxClockJumpSeconds = 100 * 365.25 * 24 * 3600;

struct Syntax {
    const char* name;
    ScriptCommand::Kind kind;
    const char* usage;
};

// The usage text is quoted in the error for a bad line. A new command needs an entry here and a
// case in parseScriptLine's switch.
constexpr Syntax kSyntax[] = {
    {"wait", ScriptCommand::Kind::Wait, "wait N"},
    {"tap", ScriptCommand::Kind::Tap, "tap X Y"},
    {"down", ScriptCommand::Kind::Down, "down X Y"},
    {"move", ScriptCommand::Kind::Move, "move X Y"},
    {"up", ScriptCommand::Kind::Up, "up X Y"},
    {"drag", ScriptCommand::Kind::Drag, "drag X1 Y1 X2 Y2 N"},
    {"back", ScriptCommand::Kind::Back, "back"},
    {"clock", ScriptCommand::Kind::Clock, "clock +S"},
    {"shot", ScriptCommand::Kind::Shot, "shot FILE"},
    {"quit", ScriptCommand::Kind::Quit, "quit"},
    {"tapitem", ScriptCommand::Kind::TapItem, "tapitem ID"},
};

}  // namespace

bool parseScriptLine(const std::string& text, std::optional<ScriptCommand>& out,
                     std::string& error) {
    out.reset();
    // Without a '#', find gives npos and substr keeps the whole line. The cut comes before the
    // split, so no argument can contain a '#'.
    const std::string code = text.substr(0, text.find('#'));
    const std::vector<std::string> w = words(code);
    if (w.empty()) return true;

    const Syntax* syntax = nullptr;
    for (const Syntax& s : kSyntax) {
        if (w[0] == s.name) syntax = &s;
    }
    if (!syntax) {
        error = "unknown command '" + w[0] + "'";
        return false;
    }
    const std::string usage = std::string("expected '") + syntax->usage + "'";
    ScriptCommand cmd;
    cmd.kind = syntax->kind;
    const size_t args = w.size() - 1;
    bool ok = true;
    // Each case tests the number of arguments first, so that w[1] and up are read only when they
    // exist.
    switch (cmd.kind) {
        case ScriptCommand::Kind::Wait:
            ok = args == 1 && toCount(w[1], cmd.steps);
            break;
        case ScriptCommand::Kind::Tap:
        case ScriptCommand::Kind::Down:
        case ScriptCommand::Kind::Move:
        case ScriptCommand::Kind::Up:
            ok = args == 2 && toFloat(w[1], cmd.x1) && toFloat(w[2], cmd.y1);
            break;
        case ScriptCommand::Kind::Drag:
            // N is the number of moves, so a drag needs at least 1, where `wait 0` is allowed.
            ok = args == 5 && toFloat(w[1], cmd.x1) && toFloat(w[2], cmd.y1) &&
                 toFloat(w[3], cmd.x2) && toFloat(w[4], cmd.y2) && toCount(w[5], cmd.steps) &&
                 cmd.steps >= 1;
            break;
        case ScriptCommand::Kind::Back:
        case ScriptCommand::Kind::Quit:
            ok = args == 0;
            break;
        case ScriptCommand::Kind::Clock:
            // In double precision: a float would move a long jump by whole seconds.
            ok = args == 1 && w[1].size() > 1 && w[1][0] == '+' &&
                 toDouble(w[1].substr(1), cmd.seconds) && cmd.seconds >= 0 &&
                 cmd.seconds <= kMaxClockJumpSeconds;
            break;
        case ScriptCommand::Kind::TapItem:
            ok = args == 1 && toCount(w[1], cmd.item);
            break;
        case ScriptCommand::Kind::Shot:
            ok = args == 1;
            if (ok) cmd.file = w[1];
            break;
    }
    if (!ok) {
        // N is the last word of both commands, so w.back() is the one to look at; args >= 1 keeps
        // it from being the command's own name. `wait 2000000` gets the message about the limit,
        // `wait x` the usage.
        const bool counted =
            cmd.kind == ScriptCommand::Kind::Wait || cmd.kind == ScriptCommand::Kind::Drag;
        error = counted && args >= 1 && countTooLarge(w.back())
                    ? "N is more than " + std::to_string(kMaxScriptCount) + " steps"
                    : usage;
        return false;
    }
    out = cmd;
    return true;
}

ParsedScript parseScript(const std::string& text, const std::string& name) {
    ParsedScript result;
    if (text.size() > kMaxScriptBytes) {
        result.error =
            name + ": a script of more than " + std::to_string(kMaxScriptBytes) + " bytes";
        return result;
    }
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        // getline leaves the carriage return of a file with CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::optional<ScriptCommand> cmd;
        std::string error;
        // Tested before parsing, and the message leaves out the line's text because of its length.
        if (line.size() > kMaxScriptLineBytes) {
            result.commands.clear();
            result.error = name + " line " + std::to_string(number) + ": a line of more than " +
                           std::to_string(kMaxScriptLineBytes) + " bytes";
            return result;
        }
        if (!parseScriptLine(line, cmd, error)) {
            // The first bad line ends the parse and drops the good ones before it, so a caller
            // gets the whole script or none of it.
            result.commands.clear();
            result.error = name + " line " + std::to_string(number) + ": " + error + ": " + line;
            return result;
        }
        if (cmd) {
            cmd->line = number;
            result.commands.push_back(*cmd);
        }
    }
    return result;
}

ParsedScript loadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return ParsedScript{{}, "cannot read the script " + path};
    // One byte more than a script may hold tells a script too large from one just so.
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A script shorter than the buffer ends the read with eof and fail set, which is normal, so
    // only bad() counts as an error. gcount then cuts the text to what was read; a full buffer is
    // one byte over the limit and parseScript refuses it.
    if (in.bad()) return ParsedScript{{}, "cannot read the script " + path};
    text.resize(static_cast<size_t>(in.gcount()));
    return parseScript(text, path);
}
