#pragma once
// The automation script: one command per line, '#' starts a comment.
//   wait N | tap X Y | down X Y | move X Y | up X Y | drag X1 Y1 X2 Y2 N | back
//   clock +S | shot FILE | quit | tapitem ID
// Coordinates are design points; N counts steps (at most kMaxScriptCount); S is seconds
// (may have a fraction, at most a hundred years). A script holds at most kMaxScriptBytes,
// a line at most kMaxScriptLineBytes: a run's whole script is read and checked before the
// run starts, and nothing in it can ask for unbounded time or memory.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

constexpr size_t kMaxScriptBytes = 1 << 20;
constexpr size_t kMaxScriptLineBytes = 4 << 10;
constexpr int kMaxScriptCount = 1000000;

struct ScriptCommand {
    enum class Kind { Wait, Tap, Down, Move, Up, Drag, Back, Clock, Shot, Quit, TapItem };
    Kind kind = Kind::Wait;
    int line = 0;  // 1-based line in the script
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int steps = 0;       // wait N, drag ... N
    int item = 0;        // tapitem ID
    double seconds = 0;  // clock +S
    std::string file;    // shot FILE
};

// Parses one line. Returns true with `out` empty for a blank or comment line; false with
// `error` set (without the line number) for a bad line.
bool parseScriptLine(const std::string& text, std::optional<ScriptCommand>& out,
                     std::string& error);

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    // "NAME line N: what is wrong: the line" ("NAME: ..." for a script too large or a file
    // that cannot be read), empty when all lines are good
    std::string error;
};
ParsedScript parseScript(const std::string& text, const std::string& name);
// Reads the script file whole (no more than kMaxScriptBytes and one byte: /dev/zero ends
// at once) and parses it.
ParsedScript loadScript(const std::string& path);
