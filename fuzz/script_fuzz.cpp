// Feeds arbitrary text to the automation script parser and checks that a script is
// either refused with the line at fault or parsed into commands whose values the runner
// can use as they are.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "automation_script.h"
#include "fuzz_check.h"

namespace {

bool finite(float v) {
    return std::isfinite(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The length is passed explicitly, so zero bytes in the input stay in the text instead of
    // ending it early.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ParsedScript script = parseScript(text, "fuzz");
    if (!script.error.empty()) {
        // A refusal is all or nothing: good lines before the faulty one must not leave commands
        // behind.
        fuzzCheck(script.commands.empty(), "a refused script runs nothing");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test on the name given to the parser. The form without a line is accepted only for text
        // over the size limit.
        fuzzCheck(script.error.rfind("fuzz line ", 0) == 0 ||
                      (size > kMaxScriptBytes && script.error.rfind("fuzz: ", 0) == 0),
                  "the error names the line, or the script's size");
        return 0;
    }
    int lastLine = 0;
    for (const ScriptCommand& c : script.commands) {
        fuzzCheck(c.line > lastLine, "commands in line order");
        lastLine = c.line;
        // Checked before the switch, so the points must be finite even for kinds that have no use
        // for them.
        fuzzCheck(finite(c.x1) && finite(c.y1) && finite(c.x2) && finite(c.y2), "finite points");
        switch (c.kind) {
            case ScriptCommand::Kind::Wait:
                fuzzCheck(c.steps >= 0 && c.steps <= kMaxScriptCount, "a wait of 0 to 10^6 steps");
                break;
            case ScriptCommand::Kind::Drag:
                fuzzCheck(c.steps >= 1 && c.steps <= kMaxScriptCount, "a drag of 1 to 10^6 steps");
                break;
            case ScriptCommand::Kind::Clock:
                // The upper bound works out to 3,155,760,000 seconds, more than a signed 32-bit
                // integer holds.
                fuzzCheck(std::isfinite(c.seconds) && c.seconds >= 0 &&
                              c.seconds <= 100 * 365.25 * 24 * 3600,
                          "a clock jump forward of at most a hundred years");
                break;
            case ScriptCommand::Kind::TapItem:
                fuzzCheck(c.item >= 0, "an item id of 0 or more");
                break;
            case ScriptCommand::Kind::Shot:
                fuzzCheck(!c.file.empty(), "a shot names its file");
                break;
            default:
                break;
        }
    }
    return 0;
}
