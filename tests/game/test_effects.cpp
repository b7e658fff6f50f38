// Floating effects and the target notice: where they show, how long they live, and that
// each takes itself away, whatever else carries its tag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "content/ZwoptexUtils.h"
#include "game_harness.h"
#include "round/GameEffect.h"
#include "round/GameTiShi.h"
#include "save/common.h"
#include "stage/atlas_label.h"
#include "stage/label.h"
#include "stage/particle_system.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameState.h"

namespace {

// Builds floating effects and target notices on a bare scene, reads their child nodes for layout,
// then steps the game at sixty frames a second to follow their lives. The sheets are loaded before
// the scene is made, and the layer tagged 2 takes the HUD's place, where a notice leaves its
// sparks. An effect made with create() and setEffect() stays off the scene, while show() puts one
// on the running scene and lets it reach its end. Both ways raise the global effectNum, which
// rests at 5, so the layout tests lower it again themselves.
class Effects : public ::testing::Test {
  protected:
    void SetUp() override {
        ZwoptexUtils::getInstance()->initZwoptxUtilsGamePlay();
        scene = stage::Scene::create();
        hud = stage::Layer::create();
        scene->addChild(hud, 0, 2);
        stage::Stage::instance().replaceScene(scene);
        game.step();
    }
    // Looks at direct children and returns the first that is a T, or null, which is how the tests
    // check that a part is absent.
    template <class T>
    static T* childOf(stage::Node* parent) {
        for (stage::Node* child : parent->getChildren()) {
            if (auto* t = dynamic_cast<T*>(child)) return t;
        }
        return nullptr;
    }
    static stage::Sprite* icon(GameEffect* effect) {
        for (stage::Node* child : effect->getChildren()) {
            auto* sprite = dynamic_cast<stage::Sprite*>(child);
            if (sprite) return sprite;
        }
        return nullptr;
    }
    GameHarness game;
    stage::Scene* scene = nullptr;
    stage::Layer* hud = nullptr;
};

TEST_F(Effects, CentredEffectsStandGoldAboveTime) {
    struct Case {
        int type;
        float y, iconY;
    };
    // Type 1 keeps number and icon level at 270; types 2 and 3 stand lower, with the icon 4 points
    // below the number.
    for (Case c : {Case{1, 270, 270}, Case{2, 240, 236}, Case{3, 240, 236}}) {
        GameEffect* effect = GameEffect::create();
        effect->setEffect(c.type, 10, 0, 0);
        auto* label = childOf<stage::AtlasLabel>(effect);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), ":10");
        EXPECT_EQ(label->getPosition(), stage::Vec2(350, c.y)) << c.type;
        const float width = label->getContentSize().width;
        // ":10" is three characters of 20 points, so the icon starts at 350 + 60 = 410.
        EXPECT_EQ(width, 3 * 20);
        ASSERT_NE(icon(effect), nullptr);
        EXPECT_EQ(icon(effect)->getPosition(), stage::Vec2(350 + width, c.iconY)) << c.type;
        EXPECT_EQ(icon(effect)->getAnchorPoint(), stage::Vec2(0, 0));
        EXPECT_EQ(childOf<stage::ParticleSystem>(effect), nullptr);
        // The effect never joins a scene, so its own ending does not run and the number it took is
        // given back by hand.
        effectNum -= 1;
    }
}

TEST_F(Effects, AnEffectOverAnItemEndsItsNumberWhereItsIconBegins) {
    // Over an item no type is lifted or lowered; with x = 0 the effect is centred and
    // its y is ignored.
    struct Case {
        int type, value;
        float x, y;
        stage::Vec2 label, icon;
    };
    // The number grows leftwards from the item: ":7" is 40 wide and starts at 400 - 40 = 360,
    // ":12" is 60 wide and starts at 700 - 60 = 640. It stands 3 points above the item's y, the
    // icon exactly on it. The last two cases have x = 0 and fall back to the centred places.
    const Case cases[] = {
        {3, 7, 400, 200, {400 - 40, 203}, {400, 200}},
        {1, 1, 123.5f, 310, {123.5f - 40, 313}, {123.5f, 310}},
        {2, 12, 700, 90, {700 - 60, 93}, {700, 90}},
        {2, 5, 0, 300, {350, 240}, {350 + 40, 236}},
        {1, 5, 0, 300, {350, 270}, {350 + 40, 270}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.x << " " << c.y);
        GameEffect* effect = GameEffect::create();
        effect->setEffect(c.type, c.value, c.x, c.y);
        auto* label = childOf<stage::AtlasLabel>(effect);
        ASSERT_NE(label, nullptr);
        char shown[16];  // formatted: GCC 12 at -O3 misreads a concatenation here
        std::snprintf(shown, sizeof shown, ":%d", c.value);
        EXPECT_EQ(label->getString(), shown);
        EXPECT_EQ(label->getPosition(), c.label);
        ASSERT_NE(icon(effect), nullptr);
        EXPECT_EQ(icon(effect)->getPosition(), c.icon);
        effectNum -= 1;
    }
}

// An item at a side of the screen or under a HUD band still shows its whole effect, rise
// included, on the screen and between the bands (top 64, bottom 56 points).
TEST_F(Effects, AnEffectOverAnItemStaysInsideTheScreenAndOffTheBands) {
    struct Case {
        int type, value;
        float x, y;
    };
    // Unmoved, these would break a limit: ":7" over x = 8 would begin at 8 - 40 = -32, and an
    // effect at y = 400 would rise to 430, past the top band's edge at 416, even before its height
    // is added. The last case breaks the left and top limits together.
    const Case cases[] = {
        {3, 7, 8, 200},   {3, 14, 30, 440}, {2, 1, 795, 300},
        {2, 1, 400, 400}, {1, 1, 700, 10},  {2, 30, 2, 470},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.x << " " << c.y);
        GameEffect* effect = GameEffect::create();
        effect->setEffect(c.type, c.value, c.x, c.y);
        auto* label = childOf<stage::AtlasLabel>(effect);
        stage::Sprite* picture = icon(effect);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(picture, nullptr);
        // Both positions are taken as lower left corners, so the number gives the left edge and
        // the icon's far side the right one.
        const float left = label->getPositionX();
        const float right = picture->getPositionX() + picture->getContentSize().width;
        const float bottom = std::min(label->getPositionY(), picture->getPositionY());
        const float top = std::max(label->getPositionY() + label->getContentSize().height,
                                   picture->getPositionY() + picture->getContentSize().height);
        EXPECT_GE(left, 0);
        EXPECT_LE(right, 800);
        EXPECT_GE(bottom, 56);
        // Before it rises, the effect's top may be no higher than 480 - 64 - 30 = 386.
        EXPECT_LE(top + 30, 480 - 64);  // where the rise ends
        // Still one piece: the number ends where the icon begins.
        EXPECT_FLOAT_EQ(left + label->getContentSize().width, picture->getPositionX());
        effectNum -= 1;
    }
}

TEST_F(Effects, ThirtySecondsComeWithSparks) {
    GameEffect* effect = GameEffect::create();
    // An amount of 10 brings no sparks for this same type 2, as the first test checks; 30 does.
    effect->setEffect(2, 30, 0, 0);
    auto* sparks = childOf<stage::ParticleSystem>(effect);
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->getPosition(), stage::Vec2(400, 255));
    EXPECT_EQ(sparks->getZOrder(), 2);
    effectNum -= 1;
}

TEST_F(Effects, AnEffectRisesFadesAndRemovesItselfAfterASecond) {
    // The tag of a shown effect is the raised effectNum, so the checks for 6 below hold only from
    // a start of 5.
    ASSERT_EQ(effectNum, 5);
    GameEffect* first = GameEffect::show(1, 10, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTag(), 6);
    EXPECT_EQ(first->getParent(), scene);
    EXPECT_EQ(effectNum, 6);
    stage::Sprite* coin = icon(first);
    game.step(12);  // it waits 0.2 s
    EXPECT_EQ(coin->getPositionY(), 270);
    EXPECT_EQ(coin->getOpacity(), 255);
    // Frame 59, one short of the end. Of the 48 frames after the wait 47 have passed: an even rise
    // of 30 points has reached about 299.4, and an even fade is down to about 5.
    game.step(47);
    EXPECT_EQ(first->getParent(), scene);
    EXPECT_GT(coin->getPositionY(), 299);
    EXPECT_LT(coin->getOpacity(), 10);
    // The sixtieth frame removes the effect and lowers effectNum again.
    game.step();
    EXPECT_EQ(scene->getChildByTag(6), nullptr);
    EXPECT_EQ(effectNum, 5);
}

TEST_F(Effects, AnEffectsEndTakesAwayThatEffectNotAnotherNodeWithItsTag) {
    // Something else already carries tag 6 when the first effect gets it.
    stage::Layer* other = stage::Layer::create();
    // Added before the effect, so an effect that removed itself by tag could take this layer away
    // instead.
    scene->addChild(other, 0, 6);
    GameEffect* effect = GameEffect::show(2, 3, 0, 0);
    const stage::RefPtr<GameEffect> keep(effect);  // to look at it after it is removed
    ASSERT_EQ(effect->getTag(), 6);
    // A whole second, long enough for the effect to end.
    game.step(60);
    EXPECT_EQ(other->getParent(), scene);
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_EQ(scene->getChildByTag(6), other);
    EXPECT_EQ(effectNum, 5);
}

// Adds the notice's globals to the same scene: three target names, what to find in each slot, and
// the flags that say which slots the notice lists.
class Notice : public Effects {
  protected:
    void SetUp() override {
        Effects::SetUp();
        // With this false the notice lists targets; the gold round's test turns it on.
        game_tsgk = false;
        common::m_vInfoName = {"水果", "动物", "会飞的东西"};
        // Each entry holds an index into m_vInfoName and then a count, so slot 1 asks for three of
        // "动物".
        common::m_vfind[0] = {0, 2};
        common::m_vfind[1] = {1, 3};
        common::m_vfind[2] = {2, 1};
    }
    // The rows shown: name and y of each name label, in slot order.
    static std::vector<std::pair<std::string, float>> rows(GameTiShi* notice) {
        // The x of each label is checked on the way, so this suits a list of targets and not the
        // gold round's call, which stands at 400.
        std::vector<std::pair<std::string, float>> out;
        for (stage::Node* child : notice->getChildren()) {
            if (auto* label = dynamic_cast<stage::Label*>(child)) {
                EXPECT_EQ(label->getPositionX(), 390);
                out.push_back({label->getString(), label->getPositionY()});
            }
        }
        return out;
    }
    static void flag(int a, int b, int c) {
        m_iTiShiNum[0] = a;
        m_iTiShiNum[1] = b;
        m_iTiShiNum[2] = c;
    }
};

TEST_F(Notice, RowsForTheFlaggedSlots) {
    using Rows = std::vector<std::pair<std::string, float>>;
    // Rows are 30 points apart and centred on 210: one stands at 210, two at 225 and 195, three at
    // 240, 210 and 180.
    flag(1, 0, 1);
    EXPECT_EQ(rows(GameTiShi::create()), (Rows{{"水果", 225}, {"会飞的东西", 195}}));
    flag(0, 1, 0);
    EXPECT_EQ(rows(GameTiShi::create()), (Rows{{"动物", 210}}));
    flag(1, 1, 1);
    EXPECT_EQ(rows(GameTiShi::create()), (Rows{{"水果", 240}, {"动物", 210}, {"会飞的东西", 180}}));
    // A flagged slot with nothing to find keeps its row empty.
    common::m_vfind[0][1] = 0;
    // Two flags still lay out two rows. The upper one, at 225, stays empty, and "动物" keeps 195
    // instead of moving to the middle.
    flag(1, 1, 0);
    EXPECT_EQ(rows(GameTiShi::create()), (Rows{{"动物", 195}}));
}

TEST_F(Notice, TheCountStandsJustRightOfTheName) {
    flag(0, 1, 0);
    GameTiShi* notice = GameTiShi::create();
    auto* name = childOf<stage::Label>(notice);
    auto* count = childOf<stage::AtlasLabel>(notice);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), ":3");
    EXPECT_EQ(count->getAnchorPoint(), stage::Vec2(0, 0.5f));
    // The name is centred on 390, so its right edge is half its width further on: a name 60 wide
    // would put the count at 420.
    EXPECT_EQ(count->getPosition(),
              stage::Vec2(390 + name->getContentSize().width / 2, name->getPositionY()));
    EXPECT_EQ(name->getColor(), (stage::Color3{255, 0, 0}));
}

TEST_F(Notice, AGoldRoundsNoticeCallsForTheCoins) {
    game_tsgk = true;
    // All slots are flagged to show that the gold round ignores them: no count appears.
    flag(1, 1, 1);
    GameTiShi* notice = GameTiShi::create();
    EXPECT_EQ(childOf<stage::AtlasLabel>(notice), nullptr);
    auto* call = childOf<stage::Label>(notice);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->getString(), "狂点金币");
    EXPECT_EQ(call->getPosition(), stage::Vec2(400, 210));
    EXPECT_EQ(notice->getChildrenCount(), 2u);  // and the clock picture
}

TEST_F(Notice, TheNoticeSlidesThroughAndLeavesSparksOnTheHud) {
    flag(1, 0, 0);
    // The shop, tag 5 like the notice, opened while the notice is up.
    stage::Layer* shop = stage::Layer::create();
    // It joins the scene before the notice, so a removal by tag 5 could take the shop instead.
    scene->addChild(shop, 0, GameTiShi::kTag);
    GameTiShi* notice = GameTiShi::create();
    const stage::RefPtr<GameTiShi> keep(notice);  // to look at it after it is removed
    scene->addChild(notice, 0, GameTiShi::kTag);
    EXPECT_EQ(notice->getPositionY(), 480);
    // Twelve frames, 0.2 s, bring the notice down from 480 to its resting place at 0.
    game.step(12);
    EXPECT_EQ(notice->getPositionY(), 0);
    game.step(60);
    EXPECT_EQ(notice->getPositionY(), 0);
    // Frame 12 + 60 + 17 = 89, the last on which the notice is still in the scene and the sparks
    // have not come.
    game.step(17);
    EXPECT_EQ(notice->getParent(), scene);
    EXPECT_EQ(childOf<stage::ParticleSystem>(hud), nullptr);
    game.step();  // 1.5 s in all
    EXPECT_EQ(notice->getParent(), nullptr);
    EXPECT_EQ(shop->getParent(), scene);
    auto* sparks = childOf<stage::ParticleSystem>(hud);
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->getPosition(), stage::Vec2(370, 270));
    EXPECT_EQ(sparks->getZOrder(), 2);
    // By its end the notice has also cleared the flag of the slot it announced.
    EXPECT_EQ(m_iTiShiNum[0], 0);
}

}  // namespace
