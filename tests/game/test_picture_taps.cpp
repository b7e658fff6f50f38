// What a tap on the picture does: finds, wrong taps, overlapping items, bonuses and
// penalties with the skills, the collect animation and the replacement, gold coins.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/WuPin.h"
#include "game_harness.h"
#include "round/GalleryLayer.h"
#include "round/GameEffect.h"
#include "save/common.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameState.h"
#include "test_picture_fixture.h"

namespace {

class PictureTaps : public ::testing::Test {
  protected:
    void build(int chapter, int round, long seed = 1) {
        xinshou = false;
        this->round.build(chapter, round, false, seed);
        PictureRound::setTargets({});
        game.clearSounds();
        this->round.clearEvents();
    }
    void tapAt(stage::Vec2 p) { game.tap(p.x, p.y); }
    std::vector<std::string> taps() const {
        std::vector<std::string> out;
        for (const std::string& e : round.events()) {
            if (e.rfind("scroll ", 0) != 0) out.push_back(e);
        }
        return out;
    }
    int sounds(const std::string& name) const {
        const auto s = game.sounds();
        return int(std::count(s.begin(), s.end(), "sound " + name));
    }
    static std::vector<GameEffect*> effects() {
        std::vector<GameEffect*> out;
        for (stage::Node* child : stage::Stage::instance().getRunningScene()->getChildren()) {
            if (auto* effect = dynamic_cast<GameEffect*>(child)) out.push_back(effect);
        }
        return out;
    }
    // A picture point where the pictures of `shown` are solid and those of `clear` are
    // not, searched over the box of `within` (else the boxes of `shown`).
    stage::Vec2 pointShowing(const std::vector<int>& shown, const std::vector<int>& clear,
                             int within = -1) const {
        stage::Rect box =
            round.item(within >= 0 ? within : shown.front())->m_pSprite->getBoundingBox();
        for (float y = box.minY() + 0.5f; y < box.maxY(); y += 1) {
            for (float x = box.minX() + 0.5f; x < box.maxX(); x += 1) {
                bool ok = true;
                for (int id : shown)
                    ok = ok && round.item(id)->m_pSprite->isOpaqueAtParentPoint({x, y});
                for (int id : clear)
                    ok = ok && !round.item(id)->m_pSprite->isOpaqueAtParentPoint({x, y});
                if (ok) return {x, y};
            }
        }
        ADD_FAILURE() << "no such point";
        return box.origin;
    }
    GameHarness game;
    PictureRound round{game};
};

TEST_F(PictureTaps, TheTopmostPictureUnderTheFingerTakesTheTapAlone) {
    // 900 (category 0) and 901 (category 1) overlap; 901 was placed later and is drawn
    // on top, unless the case raises 900 above it.
    struct Case {
        int category;  // the open target
        bool raise900;
        std::vector<std::string> events;
        int clockChange;
    };
    const Case cases[] = {
        {1, false, {"found 901"}, 60},    // the target on top: found, nothing fined
        {0, false, {"wrong 901"}, -420},  // the target hidden under a wrong picture
        {0, true, {"found 900"}, 60},
        {1, true, {"wrong 900"}, -420},
    };
    for (const Case& c : cases) {
        build(2, 3);
        if (c.raise900)
            round.picture()->reorderChild(round.item(900)->m_pSprite, GalleryLayer::kItemZ);
        PictureRound::setTargets({{c.category, 3}});
        common::m_iGameTime = 3000;
        tapAt(round.toScreen(pointShowing({900, 901}, {})));
        SCOPED_TRACE(testing::Message() << c.category << " " << c.raise900);
        EXPECT_EQ(taps(), c.events);
        EXPECT_EQ(common::m_iGameTime, 3000 + c.clockChange);
        EXPECT_EQ(common::m_vfind[0][1], c.clockChange > 0 ? 2 : 3);
    }
}

TEST_F(PictureTaps, AClearPartOfAPictureLetsTheTapThrough) {
    build(2, 3);
    PictureRound::setTargets({{0, 3}});
    // Inside 901's box where its picture is clear: 900 below it is found.
    tapAt(round.toScreen(pointShowing({900}, {901}, 901)));
    EXPECT_EQ(taps(), std::vector<std::string>{"found 900"});
    game.step(60);
    // Inside a tilted picture's box where no picture shows, with no target open that a
    // fingertip there could find: nothing at all.
    PictureRound::setTargets({});
    round.clearEvents();
    game.clearSounds();
    const int clock = common::m_iGameTime;
    tapAt(round.toScreen(pointShowing({}, {900, 901, 902, 903, 904}, 902)));
    EXPECT_TRUE(taps().empty());
    EXPECT_EQ(common::m_iGameTime, clock);
    EXPECT_TRUE(game.sounds().empty());
}

TEST_F(PictureTaps, AReplacementKeepsItsPlaceInTheDrawingAndTakesTheTapsThere) {
    build(2, 3);
    PictureRound::setTargets({{1, 5}});
    const std::vector<stage::Node*> before = round.picture()->getChildren();
    const auto placeOf = [&](const stage::Node* n, const std::vector<stage::Node*>& in) {
        return std::find(in.begin(), in.end(), n) - in.begin();
    };
    const auto place = placeOf(round.item(901)->m_pSprite, before);
    tapAt(round.toScreen(pointShowing({900, 901}, {})));
    game.step(45);  // collected and replaced (kind 1 again: its type's only kind)
    ASSERT_EQ(dianPic, -1);
    const std::vector<stage::Node*> after = round.picture()->getChildren();
    EXPECT_EQ(placeOf(round.item(901)->m_pSprite, after), place);
    EXPECT_EQ(round.item(901)->m_pSprite->getZOrder(), GalleryLayer::kItemZ);
    // Still drawn over 900, still the one a tap where both show answers.
    round.clearEvents();
    tapAt(round.toScreen(pointShowing({900, 901}, {})));
    EXPECT_EQ(taps(), std::vector<std::string>{"found 901"});
}

TEST_F(PictureTaps, ThePictureUnderTheHudsBandsTakesNoTap) {
    xinshou = false;
    round.build(2, 3, true);
    PictureRound::setTargets({});
    game.clearSounds();
    round.clearEvents();
    // Item 903 lowered half under the bottom band (56 points high), beside the buttons.
    stage::Sprite* sprite = round.item(903)->m_pSprite;
    sprite->setPosition(560, 56);
    stage::Vec2 hidden, shown;
    bool hiddenFound = false, shownFound = false;
    for (float y = 2; y < 110; y += 2) {
        for (float x = 500; x < 620; x += 2) {
            if (round.picture()->itemIndexAt({x, y}) != 3) continue;
            if (y < 50 && !hiddenFound) hidden = {x, y}, hiddenFound = true;
            if (y > 62 && !shownFound) shown = {x, y}, shownFound = true;
        }
    }
    ASSERT_TRUE(hiddenFound && shownFound);
    tapAt(round.toScreen(hidden));
    EXPECT_TRUE(taps().empty());
    EXPECT_TRUE(game.sounds().empty());
    tapAt(round.toScreen(shown));
    EXPECT_EQ(taps(), std::vector<std::string>{"wrong 903"});
}

TEST_F(PictureTaps, AnItemAnsweringTwoSlotsLowersBothAndLeavesThePictureOnce) {
    build(2, 3);
    PictureRound::setTargets({{0, 3}, {1, 2}});
    ASSERT_EQ(common::m_vTypeNum[0], 2);
    ASSERT_EQ(common::m_vTypeNum[1], 2);
    round.tapItem(902);  // kind 2: categories 0 and 1
    EXPECT_EQ(taps(), std::vector<std::string>{"found 902"});
    EXPECT_EQ(common::m_vfind[0][1], 2);
    EXPECT_EQ(common::m_vfind[1][1], 1);
    EXPECT_EQ(common::m_vTypeNum[0], 1);
    EXPECT_EQ(common::m_vTypeNum[1], 1);
    EXPECT_EQ(sounds("dtrue.ogg"), 1);
}

TEST_F(PictureTaps, FindsAndWrongTapsWithTheSkillsAndTheTimeBar) {
    struct Case {
        bool find;
        int level;  // of skill 4 for a find, of skill 5 for a wrong tap
        int clock;
        float max;
        int clockAfter;
        float maxAfter;
    };
    const Case cases[] = {
        {true, 0, 100, 200, 160, 260},  // 160 + 60 > 200: the bar grows
        {true, 0, 50, 200, 110, 200},   // 110 + 60 = 170: it does not
        {true, 5, 100, 200, 460, 560},  // six seconds
        {false, 0, 1000, 3600, 580, 3600}, {false, 5, 1000, 3600, 880, 3600},
    };
    for (const Case& c : cases) {
        jn_level[4] = c.find ? c.level : 0;
        jn_level[5] = c.find ? 0 : c.level;
        build(2, 3);
        PictureRound::setTargets({{0, 3}});
        common::m_iGameTime = c.clock;
        gameTimeMax = c.max;
        round.tapItem(c.find ? 900 : 903);
        SCOPED_TRACE(testing::Message() << c.find << " " << c.level << " " << c.clock);
        EXPECT_EQ(common::m_iGameTime, c.clockAfter);
        EXPECT_EQ(gameTimeMax, c.maxAfter);
        // The seconds float up from the item's top.
        const std::vector<GameEffect*> shown = effects();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->getTag(), effectNum);
        EXPECT_EQ(sounds(c.find ? "dtrue.ogg" : "dfalse.ogg"), 1);
        game.step(60);
    }
}

TEST_F(PictureTaps, AWrongTapOnTheMagnifiersItemEndsTheHint) {
    build(2, 3);
    PictureRound::setTargets({{1, 3}});
    GalleryLayer* picture = round.picture();
    picture->addChild(stage::Node::create(), 2, GalleryLayer::kHintTag);
    WuPinTiShi = 901;
    round.tapItem(902);
    EXPECT_EQ(picture->getChildByTag(GalleryLayer::kHintTag), nullptr);
    EXPECT_EQ(WuPinTiShi, -1);
    EXPECT_TRUE(isLeft);
}

// Over every point of the overlapping items' boxes the item a tap answers is the topmost
// item drawn there: hidden ones, ones scaled to nothing (a collected coin) and pictures
// that are not items (a textbook laid over them) let the tap through. The tap point of
// each item is a point it answers, or there is none.
TEST_F(PictureTaps, TheItemAnsweringAPointIsTheTopmostOneDrawnThere) {
    build(2, 3);
    const std::vector<int> ids{900, 901, 902, 903, 904};
    round.item(904)->m_pSprite->setVisible(false);
    round.item(903)->m_pSprite->setScale(0);
    stage::Sprite* cover = stage::Sprite::createWithTexture(
        round.item(900)->m_pSprite->getTexture(), round.item(900)->m_pSprite->getTextureRect());
    ASSERT_NE(cover, nullptr);
    cover->setPosition(round.item(900)->m_pSprite->getPosition());
    round.picture()->addChild(cover, GalleryLayer::kItemZ + 1);

    const auto indexOf = [](int id) {
        for (size_t i = 0; i < common::m_vWuPin.size(); ++i)
            if (common::m_vWuPin[i]->m_iId == id) return int(i);
        return -1;
    };
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (int id : ids) {
        const stage::Rect box = round.item(id)->m_pSprite->getBoundingBox();
        left = std::min(left, box.minX()), right = std::max(right, box.maxX());
        bottom = std::min(bottom, box.minY()), top = std::max(top, box.maxY());
    }
    const std::vector<stage::Node*>& drawn = round.picture()->getChildren();
    int answered = 0;
    for (float y = bottom - 2; y < top + 2; y += 1) {
        for (float x = left - 2; x < right + 2; x += 1) {
            int expected = -1;
            for (auto it = drawn.rbegin(); it != drawn.rend() && expected < 0; ++it) {
                for (int id : ids) {
                    const stage::Sprite* s = round.item(id)->m_pSprite;
                    if (s == *it && s->isVisible() && s->isOpaqueAtParentPoint({x, y}))
                        expected = indexOf(id);
                }
            }
            ASSERT_EQ(round.picture()->itemIndexAt({x, y}), expected) << x << " " << y;
            answered += expected >= 0;
        }
    }
    EXPECT_GT(answered, 0);
    for (int id : ids) {
        stage::Vec2 at;
        const bool found = round.picture()->tapPointOf(indexOf(id), at);
        EXPECT_EQ(found, id != 903 && id != 904) << id;
        if (found) {
            EXPECT_EQ(round.picture()->itemIndexAt(at), indexOf(id)) << id;
        }
    }
}

TEST_F(PictureTaps, AnEmptySpotDoesNothing) {
    build(2, 3);
    PictureRound::setTargets({{0, 3}});
    const int clock = common::m_iGameTime;
    game.tap(700, 420);
    EXPECT_TRUE(taps().empty());
    EXPECT_EQ(common::m_iGameTime, clock);
    EXPECT_EQ(dianPic, -1);
    EXPECT_TRUE(game.sounds().empty());
}

TEST_F(PictureTaps, AFoundItemSpinsAwayAndAnotherOfItsSlotTypeTakesItsPlace) {
    build(2, 3);
    PictureRound::setTargets({{3, 5}});
    WuPinObject* item = round.item(903);  // kind 4: category 3 listed twice
    const stage::Vec2 pos = item->m_pos;
    const float width = item->m_fWidth;
    stage::Sprite* old = item->m_pSprite;
    round.tapItem(903);
    EXPECT_EQ(common::m_vfind[0][1], 3);  // the category counts twice, as in the picture
    EXPECT_EQ(common::m_vTypeNum[3], 0);
    EXPECT_EQ(dianPic, 3);

    EXPECT_EQ(taps(), std::vector<std::string>{"found 903"});
    game.step(41);  // 42 frames from the find's
    EXPECT_EQ(item->m_pSprite, old);
    EXPECT_NEAR(old->getScale(), 0, 0.03f);
    game.step();
    EXPECT_EQ(dianPic, -1);
    ASSERT_NE(item->m_pSprite, old);
    EXPECT_EQ(item->m_pSprite->getParent(), round.picture());
    EXPECT_EQ(item->m_pSprite->getZOrder(), GalleryLayer::kItemZ);
    EXPECT_EQ(item->m_pSprite->getPosition(), pos);
    EXPECT_EQ(item->m_iKind, 4);  // the type's only kind
    EXPECT_EQ(item->m_iId, 903);
    EXPECT_EQ(item->m_fWidth, width);
    EXPECT_EQ(common::m_vTypeNum[3], 2);
    const std::string replace =
        "replace 903 4 " + std::to_string(int(item->m_pSprite->getRotation()));
    EXPECT_EQ(round.eventsStarting("replace "), std::vector<std::string>{replace});
}

TEST_F(PictureTaps, InAGoldRoundCoinsPayAndEveryOtherItemCostsThreeSeconds) {
    jn_level[5] = 5;  // no help in a gold round
    // Find a seed whose type-4 slot became a coin (60 % of them).
    long seed = 1;
    for (; seed < 40; ++seed) {
        build(1, 4, seed);
        if (round.item(904)->m_iKind == kCoinKind) break;
    }
    ASSERT_EQ(round.item(904)->m_iKind, kCoinKind);
    ASSERT_TRUE(game_tsgk);
    const int gold = m_lgold;
    const int saves = round.saves();
    round.tapItem(904);
    EXPECT_EQ(taps(), std::vector<std::string>{"coin 904"});
    EXPECT_EQ(m_iFindNum, 1);
    EXPECT_EQ(dianPic, 4);
    game.step();  // gone at once, paid in the next step
    stage::Sprite* coin = round.item(904)->m_pSprite;
    EXPECT_EQ(coin->getScale(), 0);
    EXPECT_EQ(m_lgold, gold + 1);
    EXPECT_EQ(round.saves(), saves + 1);
    EXPECT_EQ(dianPic, -1);
    EXPECT_EQ(effects().size(), 1u);
    // The coin stays where it was, invisible, and pays no more.
    EXPECT_EQ(coin->getParent(), round.picture());
    tapAt(round.onScreen(904));
    EXPECT_EQ(m_iFindNum, 1);
    EXPECT_EQ(m_lgold, gold + 1);

    // A wrong tap costs 3 s, whatever the item, and only the top one's.
    const int clock = common::m_iGameTime;
    round.clearEvents();
    tapAt(round.toScreen(pointShowing({900, 901}, {})));
    EXPECT_EQ(taps(), std::vector<std::string>{"wrong 901"});
    EXPECT_EQ(common::m_iGameTime, clock - 180);
    EXPECT_TRUE(round.picture()->errorMark()->isVisible());
}

}  // namespace
