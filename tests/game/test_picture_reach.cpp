// A tap a hair off a picture: where no picture is solid under the finger, the nearest
// item within 10 points that the tap would find or collect takes it; nothing is ever
// fined from afar, and a picture solid under the finger still comes first.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "content/WuPin.h"
#include "game_harness.h"
#include "round/GalleryLayer.h"
#include "save/common.h"
#include "stage/sprite.h"
#include "state/GameState.h"
#include "test_picture_fixture.h"

namespace {

class PictureReach : public ::testing::Test {
  protected:
    // Builds the round; `coin904` asks for a seed that turns item 904 into a gold coin.
    void build(int chapter, int roundNo, bool coin904 = false) {
        xinshou = false;
        for (long seed = 1; seed < 200; ++seed) {
            round.build(chapter, roundNo, false, seed);
            if (!coin904 || round.item(904)->m_iKind == kCoinKind) break;
        }
        ASSERT_TRUE(!coin904 || round.item(904)->m_iKind == kCoinKind);
        PictureRound::setTargets({});
        common::m_iGameTime = 3000;
        game.clearSounds();
        round.clearEvents();
    }
    static int indexOf(int id) {
        for (size_t i = 0; i < common::m_vWuPin.size(); ++i)
            if (common::m_vWuPin[i]->m_iId == id) return int(i);
        return -1;
    }
    // How far `p` is from where item `id` shows solid (the topmost picture there), measured
    // on a quarter-point grid; none when farther than `limit`.
    std::optional<float> distanceToShown(stage::Vec2 p, int id, float limit) const {
        const int index = indexOf(id);
        std::optional<float> best;
        const int n = int(limit * 4);
        for (int y = -n; y <= n; ++y) {
            for (int x = -n; x <= n; ++x) {
                const float d = std::hypot(x / 4.0f, y / 4.0f);
                if (d > limit || (best && d >= *best)) continue;
                if (round.picture()->itemIndexAt({p.x + x / 4.0f, p.y + y / 4.0f}) == index)
                    best = d;
            }
        }
        return best;
    }
    // A picture point `off` points beyond the edge of item `id`'s solid picture, where no
    // picture is solid and no other item shows within 11 points: out from its centre in
    // one of sixteen directions, the first that fits.
    stage::Vec2 pointOff(int id, float off) const {
        const stage::Rect box = round.item(id)->m_pSprite->getBoundingBox();
        const stage::Vec2 c(box.midX(), box.midY());
        const int index = indexOf(id);
        for (int k = 0; k < 16; ++k) {
            const float a = float(k) * 3.14159265f / 8;
            const stage::Vec2 dir(std::cos(a), std::sin(a));
            float edge = -1;
            for (float t = 0; t < box.size.width + box.size.height; t += 0.25f) {
                if (round.picture()->itemIndexAt({c.x + dir.x * t, c.y + dir.y * t}) == index)
                    edge = t;
            }
            if (edge < 0) continue;
            const stage::Vec2 p(c.x + dir.x * (edge + off), c.y + dir.y * (edge + off));
            if (round.picture()->itemIndexAt(p) != -1) continue;
            const std::optional<float> d = distanceToShown(p, id, off + 0.5f);
            if (!d || *d < off - 0.5f) continue;  // another part of it comes closer
            bool alone = true;
            for (WuPinObject* other : common::m_vWuPin)
                if (other->m_iId != id && distanceToShown(p, other->m_iId, 11)) alone = false;
            if (alone) return p;
        }
        ADD_FAILURE() << "no point " << off << " points off item " << id;
        return c;
    }
    GameHarness game;
    PictureRound round{game};
};

TEST_F(PictureReach, ATapEightPointsOffFindsOrCollectsButNeverFines) {
    struct Case {
        const char* name;
        int chapter, roundNo;
        bool coin904;
        int id;
        std::vector<std::vector<int>> targets;
        std::vector<std::string> events;
        int clockChange;
    };
    const Case cases[] = {
        {"an open target's item", 2, 3, false, 902, {{0, 3}}, {"found 902"}, 60},
        {"an item of another category", 2, 3, false, 902, {{2, 3}}, {}, 0},
        {"no target open", 2, 3, false, 903, {}, {}, 0},
        {"a gold coin", 1, 4, true, 904, {}, {"coin 904"}, 0},
        {"a gold round's other item", 1, 4, true, 902, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.chapter, c.roundNo, c.coin904);
        PictureRound::setTargets(c.targets);
        const stage::Vec2 p = round.toScreen(pointOff(c.id, 8));
        game.tap(p.x, p.y);
        std::vector<std::string> answers;
        for (const std::string& e : round.events())
            if (e.rfind("scroll ", 0) != 0) answers.push_back(e);
        EXPECT_EQ(answers, c.events);
        EXPECT_EQ(common::m_iGameTime, 3000 + c.clockChange);
        if (c.events.empty()) {
            EXPECT_TRUE(game.sounds().empty());
            EXPECT_FALSE(round.picture()->errorMark()->isVisible());
        }
    }
}

TEST_F(PictureReach, TheFingertipReachesTenPointsAndNoFarther) {
    for (float off : {9.5f, 11.0f}) {
        build(2, 3);
        PictureRound::setTargets({{0, 3}});
        const stage::Vec2 p = round.toScreen(pointOff(902, off));
        game.tap(p.x, p.y);
        EXPECT_EQ(round.eventsStarting("found ").size(), off <= 10 ? 1u : 0u) << off;
    }
}

TEST_F(PictureReach, APictureSolidUnderTheFingerWinsOverATargetInReach) {
    // Where 901 (no target) shows and 900 (the target) shows within a few points, the tap
    // is 901's: a wrong tap, and 900 stays.
    build(2, 3);
    PictureRound::setTargets({{0, 3}});
    const int i900 = indexOf(900), i901 = indexOf(901);
    const stage::Rect box = round.item(901)->m_pSprite->getBoundingBox();
    std::optional<stage::Vec2> at;
    for (float y = box.minY(); y < box.maxY() && !at; y += 1) {
        for (float x = box.minX(); x < box.maxX() && !at; x += 1) {
            if (round.picture()->itemIndexAt({x, y}) != i901) continue;
            for (int k = 0; k < 16 && !at; ++k) {
                const float a = float(k) * 3.14159265f / 8;
                if (round.picture()->itemIndexAt({x + 5 * std::cos(a), y + 5 * std::sin(a)}) ==
                    i900)
                    at = stage::Vec2(x, y);
            }
        }
    }
    ASSERT_TRUE(at);
    const stage::Vec2 p = round.toScreen(*at);
    game.tap(p.x, p.y);
    EXPECT_EQ(round.eventsStarting("wrong "), std::vector<std::string>{"wrong 901"});
    EXPECT_TRUE(round.eventsStarting("found ").empty());
    EXPECT_EQ(common::m_vfind[0][1], 3);
}

}  // namespace
