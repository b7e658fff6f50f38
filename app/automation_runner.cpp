/*
 * Plays a parsed script into the stage as touches, back keys, clock jumps and saved frames. The
 * constructor flattens the commands into one list of instant operations and waits, and the step
 * hook runs that list from m_next until a wait, a quit or the end of the list stops it. Input is
 * only queued here, which is why a press and its release are kept a step apart and why the end of
 * the script is held back one step.
 */
#include "automation_runner.h"

#include <cstdio>

#include "item_on_screen.h"
#include "stage/stage.h"
#include "state/GameEvents.h"
#include "state/System.h"

AutomationRunner::AutomationRunner(std::vector<ScriptCommand> commands, bool quitAtEnd)
    : m_quitAtEnd(quitAtEnd) {
    using K = ScriptCommand::Kind;
    auto point = [this](Op::Kind kind, float x, float y) {
        Op op{kind};
        op.x = x;
        op.y = y;
        m_ops.push_back(op);
    };
    auto wait = [this](int64_t steps) {
        Op op{Op::Kind::Wait};
        op.steps = steps;
        m_ops.push_back(op);
    };
    // Gestures become several operations: `tap 10 20` turns into down, wait 1, up, so the finger
    // is down in one step and lifts in the next.
    for (const ScriptCommand& c : commands) {
        switch (c.kind) {
            case K::Wait:
                wait(c.steps);
                break;
            case K::Tap:
                point(Op::Kind::Down, c.x1, c.y1);
                wait(1);
                point(Op::Kind::Up, c.x1, c.y1);
                break;
            case K::Down:
                point(Op::Kind::Down, c.x1, c.y1);
                break;
            case K::Move:
                point(Op::Kind::Move, c.x1, c.y1);
                break;
            case K::Up:
                point(Op::Kind::Up, c.x1, c.y1);
                break;
            case K::Drag:
                point(Op::Kind::Down, c.x1, c.y1);
                // `drag 0 0 100 0 4` moves to x 25, 50, 75 and 100, one step apart, and lifts at
                // 100 a step later. The last t is exactly 1, so the finger reaches the end point.
                for (int i = 1; i <= c.steps; ++i) {
                    const float t = float(i) / float(c.steps);
                    wait(1);
                    point(Op::Kind::Move, c.x1 + (c.x2 - c.x1) * t, c.y1 + (c.y2 - c.y1) * t);
                }
                wait(1);
                point(Op::Kind::Up, c.x2, c.y2);
                break;
            case K::Back:
                m_ops.push_back(Op{Op::Kind::Back});
                break;
            case K::Clock: {
                Op op{Op::Kind::Clock};
                op.seconds = c.seconds;
                m_ops.push_back(op);
                break;
            }
            case K::Shot: {
                Op op{Op::Kind::Shot};
                op.file = c.file;
                m_ops.push_back(op);
                break;
            }
            case K::Quit:
                m_ops.push_back(Op{Op::Kind::Quit});
                break;
            case K::TapItem: {
                // Only the id is stored: the item's place is looked up when the operation runs,
                // since it may move until then.
                Op down{Op::Kind::ItemDown};
                down.item = c.item;
                m_ops.push_back(down);
                wait(1);
                m_ops.push_back(Op{Op::Kind::ItemUp});
                break;
            }
        }
    }
}

AutomationRunner::~AutomationRunner() {
    if (m_hook >= 0) stage::Stage::instance().removeStepHook(m_hook);
}

void AutomationRunner::install() {
    // The hook holds `this` and is removed by the destructor; a second call adds no second hook.
    if (m_hook < 0) m_hook = stage::Stage::instance().addStepHook([this] { onStep(); });
}

void AutomationRunner::onStep() {
    stage::Stage& stage = stage::Stage::instance();
    // A wait of 3 met in step 10 leaves 2 after step 11, 1 after step 12, and in step 13 reaches 0
    // and falls through to the next operation.
    if (m_waitLeft > 0) {
        --m_waitLeft;
        if (m_waitLeft > 0) return;
    }
    while (m_next < m_ops.size()) {
        // m_next moves on before the operation runs, so a return from a wait or quit does not
        // repeat it.
        const Op& op = m_ops[m_next++];
        switch (op.kind) {
            case Op::Kind::Wait:
                // The commands after it run N steps later.
                m_waitLeft = op.steps;
                // `wait 0` lets the script go on within the same step.
                if (m_waitLeft > 0) return;
                break;
            case Op::Kind::Down:
                stage.queueTouchDown({op.x, op.y});
                break;
            case Op::Kind::Move:
                stage.queueTouchMove({op.x, op.y});
                break;
            case Op::Kind::Up:
                stage.queueTouchUp({op.x, op.y});
                break;
            case Op::Kind::Back:
                stage.queueBackKey();
                break;
            case Op::Kind::Clock:
                // A jump needs a set clock to start from; if there is none, it is set to the
                // present time, milliseconds turned into microseconds. Half a microsecond is then
                // added so the cast rounds instead of cutting off: +2.5 gives 2,500,000.
                if (!System::isClockSet())
                    System::setClockMicros(System::currentTimeMillis() * 1000);
                System::advanceClockMicros(static_cast<int64_t>(op.seconds * 1e6 + 0.5));
                break;
            case Op::Kind::Shot:
                // A frame that cannot be saved is reported, and the script goes on.
                if (!stage.saveFrame(op.file)) {
                    std::fprintf(stderr, "automation: could not save the frame to %s\n",
                                 op.file.c_str());
                }
                break;
            case Op::Kind::ItemDown:
                // Dragging is the player's job: an item off the screen is not tapped.
                m_itemPoint = itemCentreOnScreen(op.item);
                if (m_itemPoint) {
                    stage.queueTouchDown(*m_itemPoint);
                } else if (itemExists(op.item)) {
                    GameEvents::report("offscreen %d", op.item);
                } else {
                    GameEvents::report("noitem %d", op.item);
                }
                break;
            case Op::Kind::ItemUp:
                // Lifts where the finger went down, even if the item has moved since. With no
                // point there was no press, so no release is sent either.
                if (m_itemPoint) stage.queueTouchUp(*m_itemPoint);
                m_itemPoint.reset();
                break;
            case Op::Kind::Quit:
                stage.end();
                m_endAsked = true;
                return;
        }
    }
    if (!m_quitAtEnd || m_endAsked) return;
    // Input queued by the last commands is delivered at the start of the next step: end
    // after that one.
    if (m_drained) {
        // Second pass with nothing left to run: if the last touch was queued in step 20, that step
        // set m_drained and step 21 ends the stage.
        stage.end();
        m_endAsked = true;
    } else {
        m_drained = true;
    }
}
