// The HUD as a round starts: its elements, the slots, the round numbers, the tutorial
// overlay, and the shop, pause and back buttons.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/ZwoptexUtils.h"
#include "hud_round.h"
#include "round/GameUI.h"
#include "save/common.h"
#include "screens/GamePause.h"
#include "screens/GameShop.h"
#include "stage/label.h"
#include "stage/stage.h"
#include "state/GameState.h"
#include "widgets/Dimming.h"

namespace {

// Builds rounds through HudRound on the game harness, then checks the HUD's nodes by tag, class
// and exact place, and presses its buttons to see which layers open. The picture made here, with a
// count of 6 for twenty types, serves all the rounds. Much of the state is global: the tutorial
// flag, records and prop counts are set before a build, while game_state and the clock show
// whether the round runs (1) or is frozen (2). A build includes one frame, so the clock has
// already ticked once when a test begins.
HudRound::Picture plentiful() {
    HudRound::Picture p;
    for (int k = 0; k < 20; ++k) p.typeNum[k] = 6;
    return p;
}

// Holds a harness and a round on it, with helpers that find the nodes that are looked up without a
// tag. Tests call build() themselves, because some globals have to be set first.
class Hud : public ::testing::Test {
  protected:
    void build(int chapter, int round, bool tutorial = false) {
        // Set before the round is built, as the tutorial's overlay and pointer are expected in the
        // finished HUD.
        xinshou = tutorial;
        xinId = 0;
        // The parameter round hides the member of that name, hence this->.
        this->round.build(chapter, round, plentiful());
        game.step();
        // Sounds from building are dropped, so clicked() reports only what a test does afterwards.
        game.clearSounds();
    }
    GameUI* hud() { return round.hud(); }
    // The HUD's children of a type at a place.
    template <class T>
    std::vector<T*> at(stage::Vec2 where, stage::Node* parent = nullptr) {
        // Places must match exactly, and subclasses of T count too. Grandchildren are not
        // searched, so a part of the overlay needs the overlay passed as parent.
        std::vector<T*> out;
        for (stage::Node* child : (parent ? parent : hud())->getChildren()) {
            auto* t = dynamic_cast<T*>(child);
            if (t && child->getPosition() == where) out.push_back(t);
        }
        return out;
    }
    stage::Menu* shopAndPause() {
        for (stage::Node* child : hud()->getChildren()) {
            auto* menu = dynamic_cast<stage::Menu*>(child);
            // The menu is known by its two items, pause first and shop second; another two-item
            // menu added to the HUD before it would be returned instead.
            if (menu && menu->getChildrenCount() == 2) return menu;
        }
        return nullptr;
    }
    // The notice shares the shop's tag 5: layers are counted by their class.
    template <class T>
    int layers(int tag) {
        int n = 0;
        for (stage::Node* child : game.scene()->getChildren()) {
            // Adds 1 where both tag and class match, so a result of 1 also proves that no second
            // layer was opened.
            n += child->getTag() == tag && dynamic_cast<T*>(child);
        }
        return n;
    }
    bool clicked() {
        const auto s = game.sounds();
        return std::find(s.begin(), s.end(), "sound click.ogg") != s.end();
    }
    GameHarness game;
    // Keeps to its place after game: members are initialised in the order they are declared, and
    // the round is built on the harness.
    HudRound round{game};
};

// Where a tagged HUD node is expected to stand, how it is anchored and at what depth it is drawn.
struct Placed {
    int tag;
    stage::Vec2 position, anchor;
    int z;
};

// A missing node ends this function and not the test that called it, so the remaining nodes are
// still checked.
void expectPlaced(GameUI* hud, const Placed& p) {
    stage::Node* node = hud->getChildByTag(p.tag);
    ASSERT_NE(node, nullptr) << "tag " << p.tag;
    EXPECT_EQ(node->getPosition(), p.position) << "tag " << p.tag;
    EXPECT_EQ(node->getAnchorPoint(), p.anchor) << "tag " << p.tag;
    EXPECT_EQ(node->getZOrder(), p.z) << "tag " << p.tag;
}

}  // namespace

TEST_F(Hud, ChapterRoundShowsNumbersPropsSlotsAndClockInPlace) {
    // A count set ahead of the build, to be read back from the label of prop 2 below.
    prop_num[2] = 7;
    build(1, 9);  // two slots
    const stage::Vec2 centre(0.5f, 0.5f);
    const Placed placed[] = {
        {GameUI::kGoldTag, {665, 18}, {1, 0}, 2},
        {GameUI::kClockTag, {400, 422}, {0, 0}, 2},
        {GameUI::kTargetCountTagBase + 0, {21, 458}, centre, 2},
        {GameUI::kTargetCountTagBase + 1, {201, 458}, centre, 2},
        {GameUI::kPropCountTagBase + 0, {72, 45}, centre, 3},
        {GameUI::kPropCountTagBase + 3, {372, 45}, centre, 3},
        {GameUI::kPropMenuTagBase + 1, {0, 0}, {0, 0}, 2},
    };
    for (const Placed& p : placed) expectPlaced(hud(), p);
    EXPECT_EQ(round.number(GameUI::kGoldTag), std::to_string(m_lgold));
    EXPECT_EQ(round.number(GameUI::kClockTag), "60");  // shown before the frame's tick
    EXPECT_EQ(round.number(GameUI::kPropCountTagBase + 2), "7");
    EXPECT_EQ(hud()->getChildByTag(GameUI::kTargetCountTagBase + 2), nullptr);
    EXPECT_EQ(hud()->getChildByTag(GameUI::kChallengeCountTag), nullptr);
    EXPECT_TRUE(hud()->isKeypadEnabled());

    // Props repeat every 100 points: the button of prop 2 is at 242 and its plate at 202.
    for (int i = 0; i < 4; ++i) {
        stage::MenuItem* button = round.propButton(i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->getPosition(), stage::Vec2(100.0f * i + 42, 25));
        EXPECT_TRUE(button->isEnabled());
        ASSERT_NE(round.propCover(i), nullptr) << i;
        EXPECT_EQ(round.propCover(i)->getZOrder(), 2);
        EXPECT_EQ(at<stage::Sprite>({100.0f * i + 2, 0}).size(), 1u) << "plate " << i;
    }

    // Three slot frames, two of them holding a name and a count.
    for (int s = 0; s < 3; ++s) {
        // Slots repeat every 180 points, so the frames start at 2, 182 and 362; the third is drawn
        // although this round has two targets.
        auto frames = at<stage::Sprite>({180.0f * s + 2, 480});
        ASSERT_EQ(frames.size(), 1u) << "slot " << s;
        EXPECT_EQ(frames[0]->getAnchorPoint(), stage::Vec2(0, 1));
        auto names = at<stage::Label>({180.0f * s + 50, 458});
        ASSERT_EQ(names.size(), s < 2 ? 1u : 0u) << "slot " << s;
        if (s < 2) {
            // The first number of a target picks its name and the second is the count shown.
            EXPECT_EQ(names[0]->getString(), "类别" + std::to_string(common::m_vfind[s][0]));
            EXPECT_EQ(names[0]->getAnchorPoint(), stage::Vec2(0, 0.5f));
            EXPECT_EQ(round.number(GameUI::kTargetCountTagBase + s),
                      std::to_string(common::m_vfind[s][1]));
        }
    }

    // Chapter and round number on their plate.
    auto chapter = at<stage::AtlasLabel>({645, 450});
    auto number = at<stage::AtlasLabel>({685, 458});
    ASSERT_EQ(chapter.size(), 1u);
    ASSERT_EQ(number.size(), 1u);
    EXPECT_EQ(chapter[0]->getString(), "1");
    EXPECT_EQ(number[0]->getString(), "9");
    EXPECT_EQ(at<stage::Sprite>({720, 478}).size(), 1u);

    // The glow halves wait hidden for the last ten seconds.
    auto top = at<stage::Sprite>({0, 480});
    auto bottom = at<stage::Sprite>({0, 0});
    ASSERT_EQ(top.size(), 1u);
    ASSERT_EQ(bottom.size(), 1u);
    EXPECT_FALSE(top[0]->isVisible());
    EXPECT_FALSE(bottom[0]->isVisible());
    // Turned half round about its upper right corner, which is pinned at (0, 0), the picture
    // reaches up and to the right and so covers the screen's lower part.
    EXPECT_EQ(bottom[0]->getRotation(), 180);
    EXPECT_EQ(bottom[0]->getAnchorPoint(), stage::Vec2(1, 1));

    stage::Menu* menu = shopAndPause();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildren()[0]->getPosition(), stage::Vec2(798, -4));
    EXPECT_EQ(menu->getChildren()[1]->getPosition(), stage::Vec2(800, 480));
}

TEST_F(Hud, BarsPlatesAndButtonsSitWhereTheyBelong) {
    build(2, 4);
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();
    // Heights come from the sheets, so the expected places follow the pictures. A bar is centred
    // on its position: one 60 high would stand at 450 to touch the top of the screen.
    const float h1 = sheets->getUiAniFrames("listitem1.png")->getContentSize().height;
    const float h2 = sheets->getUiAniFrames("listitem2.png")->getContentSize().height;
    const float ht = sheets->getGamePlayAniFrames("time.png")->getContentSize().height;
    const stage::Vec2 centre(0.5f, 0.5f);
    const struct {
        const char* what;
        stage::Vec2 position, anchor;
        int z;
    } sprites[] = {
        {"top bar", {400, 480 - h1 / 2}, centre, 0}, {"bottom bar", {400, h2 / 2}, centre, 0},
        {"gold frame", {680, -2}, {1, 0}, 1},        {"prop plate", {2, 0}, {0, 0}, 1},
        {"slot frame", {362, 480}, {0, 1}, 1},       {"round plate", {720, 478}, {1, 1}, 1},
    };
    for (const auto& want : sprites) {
        SCOPED_TRACE(want.what);
        auto found = at<stage::Sprite>(want.position);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->getAnchorPoint(), want.anchor);
        EXPECT_EQ(found[0]->getZOrder(), want.z);
    }
    // The time bar, the HUD's third picture, just under the top bar; its x slides from
    // the first frame on.
    stage::Node* bar = hud()->getChildren().at(2);
    // The time bar is centred too, so its lower edge falls at 481 - h1, one point above the lower
    // edge of the top bar.
    EXPECT_EQ(bar->getPositionY(), 481 - h1 + ht / 2);
    // One frame has passed in build(), and the slide has moved the bar by less than a point.
    EXPECT_LT(bar->getPositionX(), 400);
    EXPECT_GT(bar->getPositionX(), 399);
    EXPECT_EQ(bar->getAnchorPoint(), centre);
    EXPECT_EQ(bar->getZOrder(), 0);

    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(hud()->getChildByTag(GameUI::kPropMenuTagBase + i)->getZOrder(), 2) << i;
    }
    stage::Menu* menu = shopAndPause();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getZOrder(), 0);
    EXPECT_EQ(menu->getPosition(), stage::Vec2(0, 0));
    EXPECT_EQ(menu->getChildren()[0]->getAnchorPoint(), stage::Vec2(1, 0));  // pause
    EXPECT_EQ(menu->getChildren()[1]->getAnchorPoint(), stage::Vec2(1, 1));  // shop
}

TEST_F(Hud, GoldRoundHasNoSlotsAtAll) {
    // Unlike round 9, which draws a frame for its unused third slot, a gold round has no frames,
    // names or counts, and no target events are logged.
    build(1, 4);
    EXPECT_EQ(roundFindType, 0);
    EXPECT_EQ(XSFindNum, 0);
    for (int s = 0; s < 3; ++s) {
        EXPECT_TRUE(at<stage::Sprite>({180.0f * s + 2, 480}).empty()) << s;
        EXPECT_EQ(hud()->getChildByTag(GameUI::kTargetCountTagBase + s), nullptr);
    }
    EXPECT_TRUE(GameHarness::labelTexts(hud()).empty());
    EXPECT_TRUE(round.eventsStarting("target ").empty());
}

TEST_F(Hud, ChallengeShowsItemsFoundAndTheRecord) {
    // The record is set before the build, which puts it on the plate; chapter 0 selects the
    // challenge.
    MaxFindNum = 23;
    build(0, 1);
    expectPlaced(hud(), {GameUI::kChallengeCountTag, {663, 458}, {1, 0.5f}, 2});
    EXPECT_EQ(round.number(GameUI::kChallengeCountTag), "0");
    auto plate = at<stage::Sprite>({720, 478});
    ASSERT_EQ(plate.size(), 1u);
    EXPECT_EQ(plate[0]->getAnchorPoint(), stage::Vec2(1, 1));
    EXPECT_EQ(plate[0]->getZOrder(), 1);
    auto best = at<stage::AtlasLabel>({678, 458});
    ASSERT_EQ(best.size(), 1u);
    EXPECT_EQ(best[0]->getString(), "23");
    // The HUD is not told of the change: its label takes up the new number in the next frame.
    m_iFindNum = 4;
    game.step();
    EXPECT_EQ(round.number(GameUI::kChallengeCountTag), "4");
    EXPECT_EQ(GameHarness::labelTexts(hud()).size(), 3u);
}

// The hole over target slot 0 shows its frame (176 x 40 from (2, 440)) whole and no part of
// slot 1's (from x = 182); everything else is darkened.
TEST_F(Hud, TutorialOverlayLeavesTheFirstSlotWholeAndNothingElse) {
    build(1, 1, true);
    stage::Node* overlay = hud()->getChildByTag(GameUI::kTutorialOverlayTag);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getZOrder(), 4);
    // The shade is made of pieces, so a point is dark as soon as one of them covers it.
    auto darkened = [&](stage::Vec2 p) {
        for (stage::Node* child : overlay->getChildren()) {
            if (auto* dimming = dynamic_cast<Dimming*>(child); dimming && dimming->covers(p))
                return true;
        }
        return false;
    };
    // Samples run from 2.5 to 177.5 across and from 440.5 to 475.5 up, all inside the frame of
    // slot 0.
    for (float x = 2.5f; x < 178; x += 5) {
        for (float y = 440.5f; y < 480; y += 5) {
            EXPECT_FALSE(darkened({x, y})) << x << "," << y;
        }
    }
    // Starts just inside slot 1, leaving the 4 points between the frames unchecked, and covers the
    // full height to the right of them.
    for (float x = 182.5f; x < 800; x += 7) {
        for (float y = 0.5f; y < 480; y += 7) EXPECT_TRUE(darkened({x, y})) << x << "," << y;
    }
    EXPECT_TRUE(darkened({100, 300}));
    EXPECT_EQ(at<stage::Sprite>({120, 340}, overlay).size(), 1u);

    // The pointer belongs to the HUD itself and not to the overlay, though both are at depth 4.
    expectPlaced(hud(), {GameUI::kTutorialPointerTag, {400, 0}, {0, 1}, 4});
}

TEST_F(Hud, NoTutorialInAGoldRoundEvenWhenItIsStillToDo) {
    // The tutorial flag is on, but round 8 is a gold round and has no target to point at.
    build(1, 8, true);
    EXPECT_EQ(hud()->getChildByTag(GameUI::kTutorialOverlayTag), nullptr);
    EXPECT_EQ(hud()->getChildByTag(GameUI::kTutorialPointerTag), nullptr);
    game.step(60);
    // The clock loses one a frame: the frame in build() and the sixty here make 61.
    EXPECT_EQ(common::m_iGameTime, 900 - 61);  // the clock runs
    game.back();
    EXPECT_NE(game.find<GamePause>({GamePause::kTag}), nullptr);
    EXPECT_TRUE(xinshou);  // still to do in a round with targets
}

TEST_F(Hud, PauseButtonAndBackKeyOpenOnePauseLayer) {
    build(2, 4);
    game.tapNode(shopAndPause()->getChildren()[0]);
    EXPECT_NE(game.find<GamePause>({GamePause::kTag}), nullptr);
    EXPECT_EQ(game_state, 2);
    EXPECT_TRUE(clicked());

    // While the round is frozen the buttons do nothing.
    game.clearSounds();
    // The handlers are called directly, so it is their own check of game_state that is tested,
    // whatever the pause layer does with taps.
    hud()->menuCloseCallback(nullptr);
    hud()->keyBackClicked();
    hud()->shopCallback(nullptr);
    EXPECT_EQ(layers<GamePause>(GamePause::kTag), 1);
    EXPECT_EQ(layers<GameShop>(GameShop::kTag), 0);
    EXPECT_FALSE(clicked());

    game.scene()->removeChildByTag(GamePause::kTag);
    // Taking the layer off the scene by hand does not resume the round, so the running state is
    // put back here for the back key to work.
    game_state = 1;
    game.back();
    EXPECT_NE(game.find<GamePause>({GamePause::kTag}), nullptr);
    EXPECT_EQ(game_state, 2);
}

TEST_F(Hud, ShopButtonOpensTheShopOverTheRound) {
    build(2, 4);
    // Read before the tap, whose own frame still counts: from 900 the clock would stop at 899 and
    // stay there for the thirty frames that follow.
    const int left = common::m_iGameTime;
    game.tapNode(shopAndPause()->getChildren()[1]);
    EXPECT_EQ(layers<GameShop>(GameShop::kTag), 1);
    EXPECT_EQ(game_state, 2);
    EXPECT_TRUE(clicked());
    game.step(30);
    EXPECT_EQ(common::m_iGameTime, left - 1);  // frozen after the tap's own frame
}

TEST_F(Hud, DuringTheTutorialPauseShopAndBackDoNothing) {
    build(1, 1, true);
    game.back();
    game.tapNode(shopAndPause()->getChildren()[0]);
    game.tapNode(shopAndPause()->getChildren()[1]);
    EXPECT_EQ(layers<GamePause>(GamePause::kTag), 0);
    EXPECT_EQ(layers<GameShop>(GameShop::kTag), 0);
    // The round goes on running: the three presses neither freeze it nor make a click.
    EXPECT_EQ(game_state, 1);
    EXPECT_FALSE(clicked());
}
