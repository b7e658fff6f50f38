// The probe that tells a window keeping its pixels between frames from one that does
// not, run against model windows: each frame is drawn (its first pixel some colour of the
// picture), marked while the probe asks, shown, and read back before the next is drawn.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "sdl/window_keep_probe.h"

using stage::WindowKeepProbe;

namespace {

// A window with `buffers` buffers shown in turn (1: a swap that copies, the one buffer
// drawn into stays), or one cleared to `cleared` after each frame is shown.
struct ModelWindow {
    int buffers = 1;
    bool clears = false;
    uint32_t cleared = 0;
    std::deque<uint32_t> shown;  // first pixels of the buffers, the one to draw into first

    uint32_t backPixel() const {
        if (clears) return cleared;
        if (int(shown.size()) < buffers) return 0;  // a buffer never drawn
        return shown[size_t(buffers - 1)];
    }
    void show(uint32_t pixel) {
        shown.push_front(pixel);
        if (shown.size() > 8) shown.pop_back();
    }
};

WindowKeepProbe::Answer probe(ModelWindow window, const std::vector<uint32_t>& pictures) {
    WindowKeepProbe p;
    for (uint32_t picture : pictures) {
        if (p.awaitsRead()) p.read(window.backPixel());
        uint32_t first = picture;
        if (p.answer() == WindowKeepProbe::Answer::Unknown) {
            first = p.markColor();
            p.marked();
        }
        window.show(first);
    }
    return p.answer();
}

TEST(WindowKeepProbe, TellsAKeptWindowFromSwappedAndClearedOnes) {
    using A = WindowKeepProbe::Answer;
    WindowKeepProbe fresh;
    // Pictures whose first pixel is the probe's own first mark: a window that hands back
    // an older buffer must not pass for one that keeps.
    const uint32_t markLike = fresh.markColor();
    const std::vector<uint32_t> still(12, markLike),
        varied = {0xFF102030u, markLike,    0xFFFFFFFFu, 0xFF000000u, markLike,
                  0xFF405060u, 0xFF708090u, markLike,    0xFF000000u};
    struct Case {
        std::string name;
        ModelWindow window;
        A expected;
    };
    const std::vector<Case> cases = {
        {"one buffer, copied when shown", {1, false, 0, {}}, A::Keeps},
        {"two buffers in turn", {2, false, 0, {}}, A::Loses},
        {"three buffers in turn", {3, false, 0, {}}, A::Loses},
        {"cleared to black when shown", {1, true, 0xFF000000u, {}}, A::Loses},
        {"cleared to nothing when shown", {1, true, 0u, {}}, A::Loses},
        {"cleared to the first mark", {1, true, markLike, {}}, A::Loses},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(probe(c.window, still), c.expected) << c.name << ", still picture";
        EXPECT_EQ(probe(c.window, varied), c.expected) << c.name << ", changing picture";
    }
}

TEST(WindowKeepProbe, AnswersOnlyFromMarksShownAndAsksAgainWhenRestarted) {
    WindowKeepProbe p;
    EXPECT_FALSE(p.awaitsRead());
    p.read(p.markColor());  // nothing was marked yet: no answer from it
    EXPECT_EQ(p.answer(), WindowKeepProbe::Answer::Unknown);
    for (int i = 0; i < WindowKeepProbe::kMarks; ++i) {
        const uint32_t mark = p.markColor();
        p.marked();
        ASSERT_TRUE(p.awaitsRead());
        p.read(mark & 0x00FFFFFFu);  // read back without alpha: the colour is what counts
    }
    EXPECT_EQ(p.answer(), WindowKeepProbe::Answer::Keeps);
    EXPECT_FALSE(p.awaitsRead());
    p.restart();
    EXPECT_EQ(p.answer(), WindowKeepProbe::Answer::Unknown);
}

}  // namespace
