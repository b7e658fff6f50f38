#pragma once
// Runs an automation script one step at a time from a stage step hook: input commands
// are queued for the next step, `wait N` lets N steps pass. When the script is done the
// runner ends the stage one step later (so the last input is delivered), if asked to.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "automation_script.h"
#include "stage/geometry.h"

class AutomationRunner {
  public:
    AutomationRunner(std::vector<ScriptCommand> commands, bool quitAtEnd);
    ~AutomationRunner();
    AutomationRunner(const AutomationRunner&) = delete;
    AutomationRunner& operator=(const AutomationRunner&) = delete;

    void install();  // adds the step hook
    // Runs this step's share of the script (called by the hook).
    void onStep();
    bool finished() const { return m_next >= m_ops.size(); }

  private:
    // Scripts are flattened into instant operations and waits.
    struct Op {
        enum class Kind { Wait, Down, Move, Up, Back, Clock, Shot, Quit, ItemDown, ItemUp };
        explicit Op(Kind k) : kind(k) {}
        Kind kind;
        float x = 0, y = 0;
        int64_t steps = 0;
        int item = 0;
        double seconds = 0;
        std::string file;
    };
    std::vector<Op> m_ops;
    size_t m_next = 0;
    int64_t m_waitLeft = 0;
    bool m_quitAtEnd = false;
    bool m_endAsked = false;
    bool m_drained = false;
    int m_hook = -1;
    // Where the last `tapitem` put the finger down; none when the item was off screen.
    std::optional<stage::Vec2> m_itemPoint;
};
